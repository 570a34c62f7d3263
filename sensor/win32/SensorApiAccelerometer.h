// The system's accelerometer through Windows' Sensor API, for machines without the notebook's
// device: the first of the system's three-axis accelerometers that is ready, one data report
// a tick. Its first good report is the rest point and tilt is counted from it as GravityTilt
// counts it, so 20 counts, the dead zone's edge, is a tilt of 5°. A sensor that is still
// starting, or has no data yet, is asked again at most once a second; one that is denied or in
// error is not used. Failures are silent: a failed report, a missing value or one that is not
// finite leaves the tilt.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>

#include "sensor/GravityTilt.h"
#include "sensor/TiltSource.h"
#include "sensor/win32/SensorApi.h"

class SensorApiAccelerometer final : public TiltSource {
 public:
  static constexpr std::chrono::milliseconds kRecheck{1000};

  // `period`: how often it is read; a look at sensors that may become ready comes every
  // kRecheck / period reads.
  explicit SensorApiAccelerometer(std::chrono::milliseconds period);

  // One is ready, or on its way to ready; once false, it stays false.
  bool HasSensor() const { return chosen_ || mayBecomeReady_; }

  bool Read(Tilt& tilt) override;
  void Level() override { tilt_.Level(); }

 private:
  void Choose();

  std::unique_ptr<sensorapi::Accelerometers> sensors_;
  std::optional<std::size_t> chosen_;
  bool mayBecomeReady_ = false;
  int readsPerRecheck_;
  int ticksToRecheck_ = 0;
  GravityTilt tilt_;
};
