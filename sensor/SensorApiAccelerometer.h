// The system's accelerometer through Windows' Sensor API, for machines without the notebook's
// device: the first of the system's three-axis accelerometers that is ready, one data report
// a tick. Its first good report is the rest point and tilt is counted from it as GravityTilt
// counts it, so 20 counts, the dead zone's edge, is a tilt of 5°. A sensor that is still
// starting, or has no data yet, is asked again at most once a second; one that is denied or in
// error is not used. Failures are silent: a failed report, a missing value or one that is not
// finite leaves the tilt.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>

#include "platform/SensorApi.h"
#include "sensor/GravityTilt.h"
#include "sensor/TiltSource.h"

class SensorApiAccelerometer : public TiltSource {
 public:
  // Ticks between two looks at sensors that may become ready: a second at 50 ms a tick.
  static constexpr int kTicksPerRecheck = 20;

  SensorApiAccelerometer();

  // One is ready, or on its way to ready.
  bool HasSensor() const override { return chosen_ || mayBecomeReady_; }

  void Update(std::int32_t& verticalTilt, std::int32_t& horizontalTilt) override;
  void Level() override { tilt_.Level(); }

 private:
  void Choose();

  std::unique_ptr<sensorapi::Accelerometers> sensors_;
  std::optional<std::size_t> chosen_;
  bool mayBecomeReady_ = false;
  int ticksToRecheck_ = 0;
  GravityTilt tilt_;
};
