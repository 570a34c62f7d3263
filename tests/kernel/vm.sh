#!/usr/bin/env bash
# Boots Debian's own kernel (the installed linux-image-amd64) under QEMU to run one guest
# scenario as root, on the host's root shared read-only over 9p, and passes back what the
# scenario printed and its exit status. Nothing is downloaded or kept: the initramfs is made
# here from the kernel's own modules. KVM where a KVM guest boots; TCG otherwise, since on some
# machines that have /dev/kvm a KVM guest hangs at boot.
#
#   vm.sh OUT-DIR SECONDS SCENARIO [ARGS...]
#
# OUT-DIR becomes the guest's writable folder (at the same path inside); SCENARIO runs under
# /bin/sh in the guest, with the environment that guest.sh gives it. Exit status: the
# scenario's, or 124 if the guest did not finish within SECONDS (then QEMU is killed).
set -euo pipefail
out=$(realpath -m "$1") seconds=$2 scenario=$(realpath "$3")
shift 3
here=$(cd "$(dirname "$0")" && pwd)

kernel=$(ls -1 /boot/vmlinuz-* 2>/dev/null | sort -V | tail -n 1)
[ -n "$kernel" ] || { echo "vm.sh: no kernel in /boot (apt-get install linux-image-amd64)" >&2; exit 1; }
version=${kernel#/boot/vmlinuz-}
modules=/lib/modules/$version
[ -d "$modules" ] || { echo "vm.sh: no modules for $version in $modules" >&2; exit 1; }

# The initramfs: static busybox, /init, and the modules that reach 9p over virtio, each after
# what it depends on (from modules.dep). Made once per kernel, beside the run's folder.
mkdir -p "$(dirname "$out")"
initramfs=$(dirname "$out")/initramfs-$version.cpio
if [ ! -s "$initramfs" ] || [ "$here/init.sh" -nt "$initramfs" ]; then
  tree=$(mktemp -d)
  trap 'rm -rf "$tree"' EXIT
  mkdir -p "$tree/bin" "$tree/modules" "$tree/proc" "$tree/sys" "$tree/dev"
  cp /bin/busybox "$tree/bin/busybox"
  cp "$here/init.sh" "$tree/init"
  chmod 755 "$tree/init"
  declare -A placed=()
  place() { # a module's path in modules.dep, after its dependencies
    local path=$1 dep
    [ -n "${placed[$path]:-}" ] && return
    for dep in $(awk -v m="$path:" '$1 == m { $1 = ""; print }' "$modules/modules.dep"); do
      place "$dep"
    done
    placed[$path]=1
    cp "$modules/$path" "$tree/modules/"
    basename "$path" >>"$tree/modules.order"
  }
  for name in virtio_pci 9pnet_virtio 9p; do
    place "$(awk -F: -v n="/$name.ko" 'index($1, n) == length($1) - length(n) + 1 { print $1; exit }' \
      "$modules/modules.dep")"
  done
  (cd "$tree" && find . | cpio -o -H newc --quiet) >"$initramfs.new"
  mv "$initramfs.new" "$initramfs"
  rm -rf "$tree"
  trap - EXIT
fi

rm -rf "$out"
mkdir -p "$out"
{
  printf 'scenario=%q\n' "$scenario"
  printf 'args=(%s)\n' "$(printf '%q ' "$@")"
} >"$out/run.env"

qemu_pid=
stop() { [ -z "$qemu_pid" ] || kill -KILL "$qemu_pid" 2>/dev/null || true; }
trap stop EXIT
trap 'exit 143' TERM INT
# QEMU dies with this script, even one killed outright.
boot() {
  setpriv --pdeathsig KILL qemu-system-x86_64 -accel "$1" -cpu max -smp 2 -m 1024 -nodefaults \
    -no-reboot -display none -serial "file:$2/console.log" -kernel "$kernel" -initrd "$initramfs" \
    -append "console=ttyS0 loglevel=4 panic=-1 rdinit=/init tk_work=$2 tk_script=$here/guest.sh tk_keep=$keep" \
    -virtfs "local,path=/,mount_tag=hostroot,security_model=none,readonly=on,multidevs=remap" \
    -virtfs "local,path=$2,mount_tag=work,security_model=none,multidevs=remap" &
  qemu_pid=$!
}

# KVM if this machine's KVM boots a guest that reaches its script within 30 s (asked once, and
# remembered beside the initramfs), else TCG.
# The host's folders under /tmp that the guest must see: the guest's /tmp is a tmpfs.
keep=$(for path in "$here" "$out" "$scenario" "$@"; do
  case $path in /tmp/?*) path=${path#/tmp/}; echo "/tmp/${path%%/*}" ;; esac
done | sort -u | paste -sd, -)

accel=tcg
verdict=$(dirname "$out")/accel
if [ -r /dev/kvm ] && [ -w /dev/kvm ]; then
  if [ ! -s "$verdict" ]; then
    probe=$(dirname "$out")/kvm-probe
    rm -rf "$probe"
    mkdir -p "$probe"
    echo 'exit 0' >"$probe/probe.sh"
    printf 'scenario=%q\nargs=()\n' "$probe/probe.sh" >"$probe/run.env"
    boot kvm "$probe"
    for _ in $(seq 300); do
      kill -0 "$qemu_pid" 2>/dev/null || break
      sleep 0.1
    done
    stop
    wait "$qemu_pid" 2>/dev/null || true
    qemu_pid=
    if [ "$(cat "$probe/status" 2>/dev/null)" = 0 ]; then echo kvm; else echo tcg; fi >"$verdict"
  fi
  accel=$(cat "$verdict")
fi

boot "$accel" "$out"
for _ in $(seq $((seconds * 10))); do
  kill -0 "$qemu_pid" 2>/dev/null || break
  sleep 0.1
done
if kill -0 "$qemu_pid" 2>/dev/null; then
  stop
  wait "$qemu_pid" 2>/dev/null || true
  qemu_pid=
  cat "$out/output" 2>/dev/null || true
  echo "vm.sh: the guest did not finish within $seconds s; the console's end:" >&2
  tail -n 30 "$out/console.log" >&2 || true
  exit 124
fi
wait "$qemu_pid" || true
qemu_pid=
cat "$out/output" 2>/dev/null || true
if [ ! -f "$out/status" ]; then
  echo "vm.sh: the guest ended without a status; the console's end:" >&2
  tail -n 30 "$out/console.log" >&2 || true
  exit 1
fi
status=$(cat "$out/status")
[ "$status" -eq 0 ] || { echo "vm.sh: the console's end:" >&2; tail -n 15 "$out/console.log" >&2; }
exit "$status"
