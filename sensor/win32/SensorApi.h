// The system's three-axis accelerometers, as Windows' Sensor API serves them: what the
// accelerometer falls back on where the notebook's own device is absent. On Windows this is
// COM (win32/SensorApi.cpp); on the host, an observable stand-in that tests set up
// (platform/host/SensorApi.h).
#pragma once

#include <cstddef>
#include <memory>

#include "sensor/GravityTilt.h"

namespace sensorapi {

// A sensor's state, as far as steering with it goes.
enum class SensorState {
  Ready,         // SENSOR_STATE_READY
  Initializing,  // SENSOR_STATE_INITIALIZING: it may become ready
  NoData,        // SENSOR_STATE_NO_DATA: it may become ready
  Unusable,      // access denied, in error, not available, or no state could be read
};

// One data report, in g, along the screen's X (right), Y (top) and Z (out of it).
using Acceleration = Vector3;

// COM started on this thread, the sensor manager and the accelerometers it found.
class Accelerometers {
 public:
  // Releases every interface, then ends COM on the thread.
  virtual ~Accelerometers() = default;
  Accelerometers() = default;
  Accelerometers(const Accelerometers&) = delete;
  Accelerometers& operator=(const Accelerometers&) = delete;

  virtual std::size_t Count() const = 0;
  virtual SensorState State(std::size_t index) = 0;
  // One GetData: false, with `acceleration` untouched, if it fails or a value of the three is
  // missing or not a double.
  virtual bool Read(std::size_t index, Acceleration& acceleration) = 0;
};

// Starts COM apartment-threaded on the calling thread and asks for the sensors of type
// SENSOR_TYPE_ACCELEROMETER_3D. Never null: without COM, the manager or any such sensor, the
// collection is empty.
std::unique_ptr<Accelerometers> OpenAccelerometers();

}  // namespace sensorapi
