# The Debian package, as a user gets it (run under xvfb-run): built by CPack, its contents and
# control fields, lintian's verdict, and the program extracted from it (never installed here)
# run: its version, and tilt held as keys on this private X server.
#
#   package.sh BUILD-DIR TOOLS-DIR OUT-DIR VERSION
set -euo pipefail
build=$1 tools=$2 out=$3 version=$4
fail() {
  echo "FAIL [package]: $*" >&2
  exit 1
}
pass() { echo "ok [package]: $*"; }

rm -rf "$out/package"
mkdir -p "$out/package"
cpack -G DEB --config "$build/CPackConfig.cmake" -B "$out/package" >"$out/package/cpack.log" 2>&1 ||
  fail "cpack: $(tail -n 5 "$out/package/cpack.log")"
deb=$out/package/tiltkeys_${version}_$(dpkg --print-architecture).deb
[ -f "$deb" ] || fail "no $deb: $(ls "$out/package")"
pass "built $(basename "$deb")"

contents=$(dpkg-deb -c "$deb" | awk '{ print $1, $6 }')
for file in "-rwxr-xr-x ./usr/bin/tiltkeys" "-rw-r--r-- ./usr/share/applications/tiltkeys.desktop" \
  "-rw-r--r-- ./usr/share/icons/hicolor/32x32/apps/tiltkeys.png" \
  "-rw-r--r-- ./usr/share/man/man1/tiltkeys.1.gz" \
  "-rw-r--r-- ./usr/lib/udev/rules.d/60-tiltkeys-uinput.rules" \
  "-rw-r--r-- ./usr/share/doc/tiltkeys/copyright" "-rw-r--r-- ./usr/share/doc/tiltkeys/changelog.gz"; do
  grep -qxF -- "$file" <<<"$contents" || fail "missing: $file"
done
[ "$(grep -vc '/$' <<<"$contents")" -eq 7 ] || fail "other files too: $contents"
pass "contents: the program, its desktop entry, icon, man page, udev rule and documents"

field() { dpkg-deb -f "$deb" "$1"; }
[ "$(field Package)" = tiltkeys ] && [ "$(field Version)" = "$version" ] &&
  [ "$(field Section)" = utils ] && [ -n "$(field Maintainer)" ] || fail "control: $(dpkg-deb -f "$deb")"
depends=$(field Depends)
for library in libc6 libgtk-3-0 libevdev2 libx11-6 libxtst6 libxrandr2 libwayland-client0; do
  grep -q "\b$library\b" <<<"$depends" || fail "Depends lacks $library: $depends"
done
grep -q "^ With each reading" <<<"$(field Description)" || fail "no long description"
dpkg-deb --ctrl-tarfile "$deb" | tar -t | grep -qx "./postinst" || fail "no postinst"
dpkg-deb -I "$deb" postinst | grep -q "udevadm trigger" || fail "postinst does not trigger udev"
[ "$(field Recommends)" = libnotify-bin ] || fail "Recommends: '$(field Recommends)', not libnotify-bin"
pass "control: name, version $version, section, maintainer, Depends from dpkg-shlibdeps, Recommends libnotify-bin, postinst"

verdict=$(lintian --tag-display-limit 0 "$deb" 2>&1 | grep -v "running with root privileges" || true)
grep -q "^E:" <<<"$verdict" && fail "lintian errors: $verdict"
[ -z "$verdict" ] || echo "lintian says: $verdict"
pass "lintian: no errors"

dpkg-deb -x "$deb" "$out/package/root"
entry=$out/package/root/usr/share/applications/tiltkeys.desktop
desktop-file-validate "$entry" || fail "the desktop entry is not valid"
grep -qx "Exec=tiltkeys --level" <<<"$(sed -n '/^\[Desktop Action level\]$/,$p' "$entry")" &&
  grep -qx "Name=Level here" "$entry" || fail "the desktop entry has no action 'Level here'"
grep -qx "Exec=tiltkeys --toggle" <<<"$(sed -n '/^\[Desktop Action toggle\]$/,$p' "$entry")" &&
  grep -qx "Name=Pause or resume" "$entry" && grep -qx "Actions=level;toggle;" "$entry" ||
  fail "the desktop entry has no action 'Pause or resume'"
tiltkeys=$out/package/root/usr/bin/tiltkeys
[ "$("$tiltkeys" --version)" = "tiltkeys $version" ] || fail "--version: $("$tiltkeys" --version)"
pass "extracted: a valid desktop entry with the actions 'Level here' and 'Pause or resume', and --version says $version"

root=$(mktemp -d)
trap 'kill "$pid" 2>/dev/null || true; rm -rf "$root"' EXIT
printf '(500,500)\n' >"$root/calibrate"
printf '(500,500)\n' >"$root/position"
TILTKEYS_HDAPS_ROOT=$root TILTKEYS_INPUT=xtest "$tiltkeys" &
pid=$!
xdotool search --sync --onlyvisible --name "^Please tilt your Thinkpad.\$" >/dev/null
printf '(530,470)\n' >"$root/position"
for _ in $(seq 50); do
  [ "$("$tools/xkeysdown" | tr '\n' ' ')" = "Up Right " ] && break
  sleep 0.1
done
[ "$("$tools/xkeysdown" | tr '\n' ' ')" = "Up Right " ] || fail "tilt: held $("$tools/xkeysdown")"
kill -TERM "$pid"
status=0
wait "$pid" || status=$?
[ "$status" -eq 0 ] && [ -z "$("$tools/xkeysdown")" ] || fail "SIGTERM: status $status, held $("$tools/xkeysdown")"
pass "extracted: tilt holds Up and Right; SIGTERM ends it with the keys released"
