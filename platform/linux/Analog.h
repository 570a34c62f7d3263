// The native program's analog outputs, in place of the keys: --gamepad, a uinput gamepad whose
// left stick is the tilt; --mouse, the pointer, moved through uinput as a mouse of its own or,
// where /dev/uinput cannot be opened, through XTest. SendInput's relative moves go to the
// pointer's route.
#pragma once

#include <memory>
#include <string>

#include "steering/Outputs.h"

namespace linuxos {

// "tiltkeys gamepad": bus virtual, no vendor or product, ABS_X and ABS_Y from -32767 to 32767
// (fuzz 16, flat 128) and the buttons BTN_SOUTH and BTN_EAST, never pressed: the fewest that
// make udev's input_id tag it ID_INPUT_JOYSTICK (which gives the seat's user access) and SDL
// map it as a game controller. Each change of an axis is written with
// its SYN_REPORT; at the end the stick goes back to 0 before the device goes. Null, with `why`,
// where it cannot be made.
std::unique_ptr<StickDevice> OpenGamepad(std::string& why);

// The pointer is to be moved: OpenPointer opens its route from then on.
void UsePointer();
// Opens the pointer's route, once, if it is used; if none opens, says so on standard error and
// carries on. The event loop's start-up calls it, as it opens the keys.
void OpenPointer();
void ClosePointer();

// The route that would open now, found without making an input device: for --list-sensors.
std::string DescribePointerRoute();

}  // namespace linuxos
