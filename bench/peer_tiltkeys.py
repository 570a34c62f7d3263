#!/usr/bin/env python3
"""What a Linux user would otherwise write: poll the hdaps position every 50 ms and hold the
arrow keys with uinput (python3-evdev) or, failing that, XTest (python3-xlib). The same
decision as tiltkeys: beyond -20..20 from rest holds a key down, inside releases both."""
import os
import sys
import time

ROOT = os.environ.get("TILTKEYS_HDAPS_ROOT", "/sys/devices/platform/hdaps")


def read_pair(name):
    with open(os.path.join(ROOT, name)) as f:
        x, y = f.read().strip().strip("()").split(",")
        return int(x), int(y)


def open_keys():
    try:
        from evdev import UInput, ecodes
        ui = UInput({ecodes.EV_KEY: [ecodes.KEY_LEFT, ecodes.KEY_UP, ecodes.KEY_RIGHT,
                                     ecodes.KEY_DOWN]}, name="peer arrow keys")
        codes = {"Left": ecodes.KEY_LEFT, "Up": ecodes.KEY_UP, "Right": ecodes.KEY_RIGHT,
                 "Down": ecodes.KEY_DOWN}

        def send(key, down):
            ui.write(ecodes.EV_KEY, codes[key], 1 if down else 0)
            ui.syn()
        return send
    except Exception:  # no uinput here: XTest
        from Xlib import X, XK, display
        from Xlib.ext import xtest
        d = display.Display()

        def send(key, down):
            code = d.keysym_to_keycode(XK.string_to_keysym(key))
            xtest.fake_input(d, X.KeyPress if down else X.KeyRelease, code)
            d.sync()
        return send


def main():
    send = open_keys()
    rest_x, rest_y = read_pair("calibrate")
    while True:
        try:
            x, y = read_pair("position")
            vertical, horizontal = x - rest_x, y - rest_y
        except (OSError, ValueError):
            pass
        for value, positive, negative in ((horizontal, "Left", "Right"), (vertical, "Up", "Down")):
            if value > 20:
                send(positive, True)
            elif value < -20:
                send(negative, True)
            else:
                send(positive, False)
                send(negative, False)
        time.sleep(0.05)


if __name__ == "__main__":
    sys.exit(main())
