// The native program's accelerometer, which is the system's accelerometer there: the hdaps
// sensor of older ThinkPads if there is one, else an IIO accelerometer (the one in the base,
// where there are two), unless the user picks one. Also the report of --list-sensors.
#pragma once

#include <cstdio>
#include <memory>
#include <string>

#include "platform/linux/sensors/Inversion.h"
#include "sensor/TiltSource.h"

namespace linuxos {

struct SensorOptions {
  std::string Sensor;  // "" (choose), "hdaps", "iio", or an IIO device's folder
  Inversion Invert;
};

// What OpenSystemAccelerometer opens; main sets it from the command line and TILTKEYS_SENSOR.
SensorOptions& ChosenSensorOptions();

// TILTKEYS_IIO_ROOT if set, else the kernel's folder of IIO devices.
std::string IioRoot();

struct SensorChoice {
  std::string Kind;    // "hdaps" or "iio"; "" if there is none
  std::string Folder;  // its sysfs folder
  std::string Why;
};

SensorChoice ChooseSensor(const SensorOptions& options);

// The chosen sensor, open; null if there is none or it cannot be read. An IIO sensor that the
// user asked for by name, or one whose attributes are malformed, is reported on standard
// error in one line; a machine without any sensor is not.
std::unique_ptr<TiltSource> OpenSensor(const SensorOptions& options);

// Every accelerometer found, the one chosen and why, their tilt now, and the key route.
void ListSensors(const SensorOptions& options, std::FILE* out);

}  // namespace linuxos
