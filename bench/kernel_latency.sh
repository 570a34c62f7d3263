#!/usr/bin/env bash
# Tilt-to-key latency on Debian's own kernel under QEMU (tests/kernel/vm.sh): from the moment
# the sensor hub made through /dev/uhid takes a new acceleration to the kernel's timestamp on
# the key event that it causes, read through evdev, both on the guest's one clock of the day.
# For tiltkeys through the hub's buffer and read raw (its buffer held), and for the floor
# (bench/floor_iio.c) at the default rate with three axes and at 100 Hz with one: POSES pose
# changes each (left edge down by 10°, then level), at random phases. Prints a table of
# milliseconds. A benchmark, not a test: a TCG guest is several times slower than a machine.
#
#   bench/kernel_latency.sh [POSES]      (default 50)
set -euo pipefail
cd "$(dirname "$0")/.."
poses=${1:-50}
bash scripts/deps.sh
out=$PWD/build/latency-bench
mkdir -p "$out"
(cmake --preset linux >/dev/null && cmake --build --preset linux --target tiltkeys) >/dev/null
cc -O2 -Wall -Wextra -Werror -o "$out/floor_iio" bench/floor_iio.c
kernel=$(ls -1 /boot/vmlinuz-* | sort -V | tail -n 1)
echo "## Tilt-to-key latency, $poses pose changes each, Debian ${kernel#/boot/vmlinuz-} under QEMU, $(nproc) cores, $(date -u +%F)"
bash tests/kernel/vm.sh "$out/guest" 1500 bench/kernel/latency.sh \
  "$PWD/build/linux/app/tiltkeys" "$PWD" "$out/floor_iio" "$poses"
