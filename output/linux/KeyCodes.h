// What Linux calls each key: its evdev key code, for uinput, and its X keysym, for XTest.
#pragma once

#include "steering/Keys.h"

struct LinuxKey {
  int Evdev;
  unsigned long Keysym;
};
const LinuxKey& LinuxKeyOf(Key key);
