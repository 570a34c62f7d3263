// The pointer on Linux (--mouse): a uinput mouse of its own, "tiltkeys pointer", or XTest's
// relative motion where /dev/uinput cannot be opened (Route.h chooses).
#pragma once

#include <memory>
#include <string>

#include "output/Pointer.h"

namespace linuxoutput {

// The pointer over the route that opens (`only`: TILTKEYS_INPUT, "" for any); if none opens,
// says so on standard error and carries on: the moves go nowhere.
std::unique_ptr<PointerSink> OpenPointerSink(const std::string& only);

// The route that would open now, found without making an input device: for --list-sensors.
std::string DescribePointerRoute(const std::string& only);

}  // namespace linuxoutput
