// The gamepad on Linux (--gamepad): "tiltkeys gamepad", a uinput device whose left stick is
// the tilt.
#pragma once

#include <memory>
#include <string>

#include "output/Stick.h"

namespace linuxoutput {

// Bus virtual, no vendor or product, ABS_X and ABS_Y from -32767 to 32767 (fuzz 16, flat 128)
// and the buttons BTN_SOUTH and BTN_EAST, never pressed: the fewest that make udev's input_id
// tag it ID_INPUT_JOYSTICK (which gives the seat's user access) and SDL map it as a game
// controller. Each change of an axis is written with its SYN_REPORT; at the end the stick goes
// back to 0 before the device goes. Null, with `why`, where it cannot be made.
std::unique_ptr<StickSink> OpenGamepad(std::string& why);

}  // namespace linuxoutput
