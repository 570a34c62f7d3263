#!/usr/bin/env bash
# Installs the Debian packages that building, testing and running need, if any is missing;
# with "run", only those that build tiltkeys.exe and run it under Wine (./run.sh).
set -euo pipefail

packages=(
  cmake ninja-build g++ libgtest-dev clang-format      # the host build and its tests
  valgrind clang libclang-rt-14-dev                    # memcheck, and fuzzing with libFuzzer
  libbenchmark-dev python3 python3-evdev python3-xlib strace  # benchmarks
  g++-mingw-w64-i686 binutils-mingw-w64-i686 mingw-w64 # the Windows program and the test tools
  gcc-mingw-w64-x86-64-win32                           # the 64-bit simulated driver
  wine wine64 wine32:i386 fonts-wine fonts-ipafont-gothic  # running it
  xvfb x11-utils xdotool imagemagick libxi-dev         # a private display, input, its events, screenshots
  libgtk-3-dev libevdev-dev libx11-dev libxtst-dev libudev-dev pkg-config  # the native Linux program
  libxrandr-dev libwayland-dev                         # its screen's rotation
  weston xwayland xserver-xephyr x11-xserver-utils     # turned screens to test it on
  umockdev libumockdev-dev gir1.2-umockdev-1.0 python3-gi  # its sensors on udev testbeds
  dpkg-dev file lintian desktop-file-utils zip unzip python3-pefile  # packaging and its checks
  qemu-system-x86 linux-image-amd64 busybox-static cpio udev  # the native program on Debian's kernel
  libsdl2-dev                                          # a game's view of the gamepad, there
  iio-sensor-proxy dbus                                # the desktop's sensor service, beside it there
  openbox sway grim                                    # desktops that say which window is in front
  xfce4-panel xfconf                                   # a tray that hosts its icon (--tray)
)

if [ "${1:-}" = run ]; then
  packages=(
    cmake ninja-build                                    # the build
    g++-mingw-w64-i686 binutils-mingw-w64-i686 mingw-w64 # the Windows program and its tools
    gcc-mingw-w64-x86-64-win32                           # the 64-bit simulated driver
    wine wine32:i386 fonts-wine fonts-ipafont-gothic     # running it
    xvfb imagemagick                                     # without a display: one, and a screenshot
  )
fi

missing=()
for package in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" ||
    missing+=("$package")
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
echo "Installing: ${missing[*]}"
dpkg --print-foreign-architectures | grep -qx i386 || $sudo dpkg --add-architecture i386
$sudo apt-get update -qq
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
