#!/usr/bin/python3
"""Another program that streams an IIO accelerometer's buffer, as a desktop's sensor service
does: it enables x, y, z and the timestamp and the buffer, keeps /dev/iio:deviceN open and
reads every scan. It prints "ready" once the buffer runs, then "scans N" each second with the
scans read so far; on SIGTERM it turns the buffer off and ends.

    iio_hold.py FOLDER
"""
import os
import select
import signal
import sys
import time


def write(folder, name, value):
    with open(os.path.join(folder, name), "w") as f:
        f.write(f"{value}\n")


def main():
    folder = sys.argv[1]
    for axis in ("x", "y", "z"):
        write(folder, f"scan_elements/in_accel_{axis}_en", 1)
    write(folder, "scan_elements/in_timestamp_en", 1)
    write(folder, "buffer/length", 128)
    fd = os.open("/dev/" + os.path.basename(folder), os.O_RDONLY | os.O_NONBLOCK)
    write(folder, "buffer/enable", 1)
    running = [True]
    signal.signal(signal.SIGTERM, lambda *_: running.__setitem__(0, False))
    print("ready", flush=True)
    scans = 0
    said = time.monotonic()
    while running[0]:
        try:
            readable, _, _ = select.select([fd], [], [], 0.2)
        except InterruptedError:
            continue
        if readable:
            try:
                scans += len(os.read(fd, 24 * 64)) // 24
            except BlockingIOError:
                pass
        if time.monotonic() - said >= 1:
            said = time.monotonic()
            print(f"scans {scans}", flush=True)
    write(folder, "buffer/enable", 0)
    os.close(fd)


if __name__ == "__main__":
    main()
