// tiltkeys --list-sensors: every accelerometer found, with its tilt now (in the screen's frame),
// the one chosen and why, the screen's rotation and where it comes from, and last where the
// tilt goes ("keys: uinput", say).
#pragma once

#include <cstdio>
#include <string>

#include "sensor/Inversion.h"
#include "sensor/linux/Choice.h"

namespace linuxapp {

// `quarterTurns`: --rotate's, `rotateGiven` whether it was given.
void ListSensors(const linuxsensor::SensorOptions& options, const Inversion& inversion,
                 int quarterTurns, bool rotateGiven, const std::string& output, std::FILE* out);

}  // namespace linuxapp
