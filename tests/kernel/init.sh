#!/bin/busybox sh
# The initramfs's first process: loads what it takes to reach the host's root over 9p, mounts
# that root read-only with the run's writable folder at its own path, and becomes the guest
# script there, as root. tk_work and tk_script come from the kernel's command line.
bb=/bin/busybox
$bb mount -t proc proc /proc
$bb mount -t sysfs sysfs /sys
$bb mount -t devtmpfs devtmpfs /dev
for module in $($bb cat /modules.order); do
  $bb insmod "/modules/$module" || echo "init: insmod $module failed"
done
new=/newroot
$bb mkdir -p $new
$bb mount -t 9p -o trans=virtio,version=9p2000.L,msize=262144,ro,cache=loose hostroot $new ||
  { echo "init: cannot mount the host's root"; $bb poweroff -f; }
$bb mount --move /proc $new/proc
$bb mount --move /sys $new/sys
$bb mount --move /dev $new/dev
$bb mount -t tmpfs tmpfs $new/run
# The guest's /tmp is its own, but for the host's folders there that the run needs (tk_keep,
# comma-separated): the source tree, say, when it is checked out under /tmp.
$bb mkdir -p /host-tmp
$bb mount --bind $new/tmp /host-tmp
$bb mount -t tmpfs tmpfs $new/tmp
for keep in $(echo "$tk_keep" | $bb tr ',' ' '); do
  $bb mkdir -p "$new$keep"
  $bb mount --bind "/host-tmp${keep#/tmp}" "$new$keep" || echo "init: cannot keep $keep"
done
$bb mount -t 9p -o trans=virtio,version=9p2000.L,msize=262144 work "$new$tk_work" ||
  { echo "init: cannot mount the work folder at $tk_work"; $bb poweroff -f; }
exec $bb chroot $new /bin/sh "$tk_script"
