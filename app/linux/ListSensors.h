// tiltkeys --list-sensors: every accelerometer found, with its tilt now (in the screen's frame),
// the one chosen and why, the screen's rotation and where it comes from, and last where the
// tilt goes ("keys: uinput", say).
#pragma once

#include <cstdio>
#include <string>

#include "sensor/Frame.h"
#include "sensor/linux/Choice.h"

namespace linuxapp {

// `rotateGiven`: whether --rotate gave the frame's quarter turns.
void ListSensors(const linuxsensor::SensorOptions& options, const Frame& frame, bool rotateGiven,
                 const std::string& output, std::FILE* out);

}  // namespace linuxapp
