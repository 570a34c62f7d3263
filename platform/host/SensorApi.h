// The system's accelerometers behind the host's sensorapi::OpenAccelerometers: sensors that a
// test installs, each with a state and an answer to GetData, and every call recorded in order.
#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <vector>

#include "sensor/win32/SensorApi.h"

namespace host {

struct SimulatedSensor {
  sensorapi::SensorState State = sensorapi::SensorState::Ready;
  bool DataFails = false;  // GetData itself fails
  // The report's three values; none: a value is missing from it.
  std::optional<sensorapi::Acceleration> Report = sensorapi::Acceleration{0, 0, -1};
};

// What OpenAccelerometers finds from now on. With nothing installed it finds no sensor.
void InstallSystemAccelerometers(std::vector<std::shared_ptr<SimulatedSensor>> sensors);

enum class SensorApiCall {
  Open,   // COM started and the accelerometers asked for
  State,  // a sensor's state read
  Read,   // a sensor's GetData
  Close,  // every interface released and COM ended
};

struct SensorApiEvent {
  SensorApiCall Call;
  std::size_t Index;  // the sensor, for State and Read

  bool operator==(const SensorApiEvent&) const = default;
};

// Every call since the last ResetSensorApi, in the order made.
const std::vector<SensorApiEvent>& SensorApiCalls();

// Forgets the installed sensors and the recorded calls.
void ResetSensorApi();

}  // namespace host
