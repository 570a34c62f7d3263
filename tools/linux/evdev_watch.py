#!/usr/bin/python3
"""Reads an input device through evdev, from outside the program that made it, as a desktop
does: finds it by name, describes it, and logs its key events until it goes.

    evdev_watch.py describe NAME [SECONDS]   its node, ids, EV_KEY codes, EV_REL codes and
                                             EV_ABS axes with their ranges, once it is there
    evdev_watch.py log NAME FILE [SECONDS]   "ready" on standard output once it is open, then
                                             "TIME CODE VALUE" in FILE for each key event
                                             (TIME in seconds of CLOCK_REALTIME, as `date
                                             +%s.%N` gives it) and "TIME gone" when it goes
    evdev_watch.py motion NAME FILE [SECONDS]  as log, for its EV_ABS and EV_REL events, with
                                             "TIME SYN" after each report
    evdev_watch.py stick NAME                its ABS_X and ABS_Y now, "X Y"
    evdev_watch.py count NAME                how many devices of that name there are now

SECONDS (default 20) is how long to wait for the device to appear; exit status 1 if it does
not.
"""
import errno
import sys
import time

import evdev
from evdev import ecodes


def key_name(code):
    name = ecodes.KEY.get(code) or ecodes.BTN.get(code) or str(code)
    return name[0] if isinstance(name, list) else name


def find(name):
    for path in evdev.list_devices():
        try:
            device = evdev.InputDevice(path)
        except OSError:
            continue
        if device.name == name:
            return device
        device.close()
    return None


def wait_for(name, seconds):
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        device = find(name)
        if device is not None:
            return device
        time.sleep(0.02)
    sys.exit(f"evdev_watch: no input device '{name}' within {seconds} s")


def describe(device):
    info = device.info
    print(f"node {device.path}")
    print(f"name {device.name}")
    print(f"ids bus 0x{info.bustype:04x} vendor 0x{info.vendor:04x} "
          f"product 0x{info.product:04x} version 0x{info.version:04x}")
    capabilities = device.capabilities()
    print("types " + " ".join(sorted(ecodes.EV[t] for t in capabilities if t != ecodes.EV_SYN)))
    print("keys " + " ".join(sorted(key_name(c) for c in capabilities.get(ecodes.EV_KEY, []))))
    print("rels " + " ".join(sorted(ecodes.REL[c] for c in capabilities.get(ecodes.EV_REL, []))))
    for code, axis in capabilities.get(ecodes.EV_ABS, []):
        print(f"abs {ecodes.ABS[code]} min {axis.min} max {axis.max} fuzz {axis.fuzz} "
              f"flat {axis.flat} resolution {axis.resolution}")
    # The kernel's own repeat of held keys (EV_REP), its delay and period in ms; the kernel
    # answers only for a device that has it.
    try:
        delay, period = device.repeat
        print(f"repeat {delay} {period}")
    except (OSError, SystemError):  # python3-evdev raises the latter for a device without it
        print("repeat none")


def key_line(event):
    if event.type == ecodes.EV_KEY:
        return f"{key_name(event.code)} {event.value}"
    return None


def motion_line(event):
    if event.type == ecodes.EV_ABS:
        return f"{ecodes.ABS[event.code]} {event.value}"
    if event.type == ecodes.EV_REL:
        return f"{ecodes.REL[event.code]} {event.value}"
    if event.type == ecodes.EV_SYN and event.code == ecodes.SYN_REPORT:
        return "SYN"
    return None


def log(device, path, line):
    """Writes "TIME " and line(event) into PATH for each event that line() names, until the
    device goes."""
    with open(path, "a") as out:
        print("ready", flush=True)
        try:
            for event in device.read_loop():
                text = line(event)
                if text is not None:
                    out.write(f"{event.timestamp():.6f} {text}\n")
                    out.flush()
        except OSError as error:
            if error.errno != errno.ENODEV:
                raise
        out.write(f"{time.time():.6f} gone\n")


def main():
    command, name = sys.argv[1], sys.argv[2]
    if command == "count":
        count = 0
        for path in evdev.list_devices():
            try:
                count += evdev.InputDevice(path).name == name
            except OSError:
                pass
        print(count)
    elif command == "describe":
        describe(wait_for(name, float(sys.argv[3]) if len(sys.argv) > 3 else 20))
    elif command == "log":
        log(wait_for(name, float(sys.argv[4]) if len(sys.argv) > 4 else 20), sys.argv[3],
            key_line)
    elif command == "motion":
        log(wait_for(name, float(sys.argv[4]) if len(sys.argv) > 4 else 20), sys.argv[3],
            motion_line)
    elif command == "stick":
        device = wait_for(name, 20)
        print(device.absinfo(ecodes.ABS_X).value, device.absinfo(ecodes.ABS_Y).value)
    else:
        sys.exit(f"evdev_watch: unknown command '{command}'")


if __name__ == "__main__":
    main()
