# The keys that an X server holds down, for the native program's end-to-end scripts: sourced
# after `tools` (the built test tools) and `fail` are set.

held() { "$tools/xkeysdown" | tr '\n' ' '; }

# Waits up to 5 s for the X server to hold exactly `keys`; fails with `what` if it does not.
expect_held() {
  local keys=$1 what=$2
  for _ in $(seq 50); do
    [ "$(held)" = "$keys" ] && return
    sleep 0.1
  done
  fail "$what: held '$(held)', not '$keys'"
}
