// tiltkeys --list-sensors: every accelerometer found, with its tilt now, the one chosen and
// why, and last where the tilt goes ("keys: uinput", say).
#pragma once

#include <cstdio>
#include <string>

#include "sensor/Inversion.h"
#include "sensor/linux/Choice.h"

namespace linuxapp {

void ListSensors(const linuxsensor::SensorOptions& options, const Inversion& inversion,
                 const std::string& output, std::FILE* out);

}  // namespace linuxapp
