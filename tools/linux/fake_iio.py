#!/usr/bin/python3
"""Simulated IIO accelerometers for the native program's end-to-end test: a umockdev testbed
(sysfs and udev, with hotplug) whose devices a test adds, tilts and removes while the program
runs under umockdev's preload.

    umockdev-wrapper fake_iio.py COMMANDS

(under umockdev's preload itself, since udev's announcements are made through the testbed).

COMMANDS is a file (a FIFO) of commands, one a line:

    add NAME MATRIX|- LABEL|- X Y Z
                                an accel_3d device (scale 0.009806) with these raw counts;
                                MATRIX (with spaces as _) becomes udev's ACCEL_MOUNT_MATRIX
    raw NAME X Y Z              the chip's raw counts, written in place as sysfs changes them
    remove NAME                 udev announces the removal, and the device goes
    run PROGRAM [ARGS...]       starts the program under the preload, on this testbed
    stop                        ends the program with SIGTERM, waits for it and ends
"""
import os
import signal
import subprocess
import sys

import gi

gi.require_version("UMockdev", "1.0")
from gi.repository import UMockdev  # noqa: E402

bed = UMockdev.Testbed.new()
root = bed.get_root_dir()
program = None
devices = {}


def write(path, text):
    with open(root + path, "w") as f:  # in place: a reader that keeps the file open sees it
        f.write(text + "\n")


for line in open(sys.argv[1]):
    words = line.split()
    if not words:
        continue
    command, args = words[0], words[1:]
    if command == "add":
        name, matrix, label, x, y, z = args
        attributes = ["name", "accel_3d", "in_accel_scale", "0.009806",
                      "in_accel_x_raw", x, "in_accel_y_raw", y, "in_accel_z_raw", z]
        if label != "-":
            attributes += ["label", label]
        properties = [] if matrix == "-" else ["ACCEL_MOUNT_MATRIX", matrix.replace("_", " ")]
        devices[name] = bed.add_device("iio", name, None, attributes, properties)
    elif command == "raw":
        name, x, y, z = args
        for axis, value in zip("xyz", (x, y, z)):
            write(devices[name] + "/in_accel_%s_raw" % axis, value)
    elif command == "remove":
        path = devices.pop(args[0])
        bed.uevent(path, "remove")
        bed.remove_device(path)
    elif command == "run":
        environment = dict(os.environ, UMOCKDEV_DIR=root,
                           LD_PRELOAD="libumockdev-preload.so.0:" + os.environ.get("LD_PRELOAD", ""))
        program = subprocess.Popen(args, env=environment)
        print(program.pid, flush=True)
    elif command == "stop":
        break
    else:
        sys.exit("fake_iio: unknown command: " + line.strip())

if program is not None:
    program.send_signal(signal.SIGTERM)
    sys.exit(program.wait())
