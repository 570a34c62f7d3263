// The native program's sensor on GLib's default context: its descriptor polled, its deadline
// asked before each wait, its Dispatch run for either; and, for as long, iio-sensor-proxy
// watched on the system bus, so that a buffer the sensor holds is left to it when it starts.
#pragma once

#include "app/Program.h"

// Puts `sensor` on the loop; what it returns takes the sensor back and frees it, at once, or
// after its dispatch where that runs now (the window closed in a nested loop of a tick).
Program::Release PutOnLoop(TiltSource& sensor);
