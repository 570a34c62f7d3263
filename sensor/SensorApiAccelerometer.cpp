#include "sensor/SensorApiAccelerometer.h"

#include "platform/SystemAccelerometer.h"

using sensorapi::SensorState;

SensorApiAccelerometer::SensorApiAccelerometer() : sensors_(sensorapi::OpenAccelerometers()) {
  Choose();
}

void SensorApiAccelerometer::Choose() {
  mayBecomeReady_ = false;
  for (std::size_t index = 0; index < sensors_->Count(); ++index) {
    const SensorState state = sensors_->State(index);
    if (state == SensorState::Ready) {
      chosen_ = index;
      return;
    }
    if (state == SensorState::Initializing || state == SensorState::NoData) {
      mayBecomeReady_ = true;
    }
  }
  ticksToRecheck_ = kTicksPerRecheck;
}

void SensorApiAccelerometer::Update(std::int32_t& verticalTilt, std::int32_t& horizontalTilt) {
  if (!chosen_) {
    if (!mayBecomeReady_ || --ticksToRecheck_ > 0) {
      return;
    }
    Choose();
    if (!chosen_) {
      return;
    }
  }
  sensorapi::Acceleration report;
  if (!sensors_->Read(*chosen_, report) || !tilt_.Update(report)) {
    return;
  }
  verticalTilt = tilt_.Vertical();
  horizontalTilt = tilt_.Horizontal();
}

// Windows, and the host over its stand-in: the Sensor API. Where no sensor is ready or on its
// way, COM is ended again at once.
std::unique_ptr<TiltSource> OpenSystemAccelerometer() {
  auto sensor = std::make_unique<SensorApiAccelerometer>();
  if (!sensor->HasSensor()) {
    return nullptr;
  }
  return sensor;
}
