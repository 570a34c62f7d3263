// tiltkeys --list-sensors: every accelerometer found, with its tilt now (in the screen's frame),
// the one chosen and why, the screen's rotation and where it comes from, and last where the
// tilt goes ("keys: uinput", say).
#pragma once

#include <cstdio>
#include <string>

#include "sensor/Frame.h"
#include "sensor/linux/Choice.h"
#include "ui/vcl/WidgetSet.h"

namespace linuxapp {

// Where the frame follows the screen (--rotate auto), `screen` gives its quarter turns; else
// --rotate fixed them.
// `reading` says how its readings are steered, after how the sensor is read ("reading: buffer
// at 50 Hz, each reading steered as it comes"); `output` says where the tilt goes.
void ListSensors(const linuxsensor::SensorOptions& options, Frame frame,
                 const widgetset::ScreenRotation& screen, const std::string& reading,
                 const std::string& output, std::FILE* out);

}  // namespace linuxapp
