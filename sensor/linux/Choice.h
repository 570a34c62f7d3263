// Which of the native program's accelerometers steers: the hdaps sensor of older ThinkPads if
// there is one, else an IIO accelerometer (the one in the base, where there are two), unless
// the user picks one.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "sensor/TiltSource.h"
#include "sensor/linux/Hdaps.h"
#include "sensor/linux/Iio.h"

namespace linuxsensor {

struct SensorOptions {
  std::string Sensor;                 // "" (choose), "hdaps", "iio", or an IIO device's folder
  std::optional<Matrix> MountMatrix;  // the user's, for every IIO accelerometer
  std::string HdapsRoot = kHdapsRoot;
  IioSensor::ReadAt ReadAt = nullptr;  // how IIO's raw files are read: pread where null
  bool Smooth = false;                 // --smooth: each reading through the One Euro filter
};

struct SensorChoice {
  std::string Kind;    // "hdaps" or "iio"; "" if there is none
  std::string Folder;  // its sysfs folder
  std::string Why;
};

// `passOver`: IIO devices not to choose: announced removed, or not yet announced.
SensorChoice ChooseSensor(const SensorOptions& options,
                          const std::vector<std::string>& passOver = {});

// The chosen sensor, opened; null where it cannot be. An IIO sensor that the user asked for by
// name, or one whose attributes are malformed, is reported on standard error in one line.
std::unique_ptr<TiltSource> OpenChosen(const SensorChoice& choice, const SensorOptions& options);

}  // namespace linuxsensor
