// Which of the native program's accelerometers steers: the hdaps sensor of older ThinkPads if
// there is one, else an IIO accelerometer (the one in the base, where there are two), unless
// the user picks one.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "sensor/TiltSource.h"
#include "sensor/linux/BufferChoice.h"
#include "sensor/linux/Hdaps.h"
#include "sensor/linux/Iio.h"

namespace linuxsensor {

struct SensorOptions {
  std::string Sensor;                 // "" (choose), "hdaps", "iio", or an IIO device's folder
  std::optional<Matrix> MountMatrix;  // the user's, for every IIO accelerometer
  std::string HdapsRoot = kHdapsRoot;
  IioRawReader::ReadAt ReadAt = nullptr;  // how IIO's raw files are read: pread where null
  bool Smooth = false;                    // --smooth: each reading through the One Euro filter
  int Rate = 50;                          // --rate: readings a second
  ProxyQuestion ProxyOnBus;               // whether iio-sensor-proxy runs, which has the buffers
};

struct SensorChoice {
  std::string Kind;    // "hdaps" or "iio"; "" if there is none
  std::string Folder;  // its sysfs folder
  std::string Why;
};

// `passOver`: IIO devices not to choose: announced removed, or not yet announced.
SensorChoice ChooseSensor(const SensorOptions& options,
                          const std::vector<std::string>& passOver = {});

// The chosen sensor, opened and read at options.Rate: an IIO accelerometer through its buffer
// where that may be taken (IioBuffer.h), else beside the event loop on a thread of its own
// (Reader.h), or with `thread` false, in the tick (tests); hdaps, which never blocks, in the
// tick. Null where it cannot be
// opened. An IIO sensor that the user asked for by name, or one whose attributes are
// malformed, is reported on standard error in one line.
std::unique_ptr<TiltSource> OpenChosen(const SensorChoice& choice, const SensorOptions& options,
                                       bool thread = true);

// How the chosen sensor would be read: "buffer at 50 Hz", "raw at 50 Hz", or "raw at 50 Hz, "
// and why its buffer is not taken.
std::string HowRead(const SensorChoice& choice, const SensorOptions& options);

}  // namespace linuxsensor
