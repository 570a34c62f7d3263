# The guest's PID 1 once inside the host's root: the rest of a system's mounts, udev, then
# the scenario that run.env names, its output and status written to the work folder, and the
# machine powered off. Runs under dash.
export PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin HOME=/root LANG=C.UTF-8
work=$tk_work
ln -s /proc/self/fd /dev/fd
ln -s /proc/self/fd/0 /dev/stdin
ln -s /proc/self/fd/1 /dev/stdout
ln -s /proc/self/fd/2 /dev/stderr
mkdir -p /dev/pts /dev/shm
mount -t devpts devpts /dev/pts
mount -t tmpfs tmpfs /dev/shm
mkdir -p /run/udev /tmp/.X11-unix
chmod 1777 /tmp /tmp/.X11-unix
{
  /lib/systemd/systemd-udevd --daemon
  udevadm trigger --action=add
  udevadm settle --timeout=30
  echo "guest: $(uname -r), udev running"
  status=0
  /bin/bash -c '. "$1/run.env"; exec /bin/bash "$scenario" "${args[@]}"' guest "$work" || status=$?
  echo "$status" >"$work/status"
} >"$work/output" 2>&1
sync
echo o >/proc/sysrq-trigger
sleep 10
