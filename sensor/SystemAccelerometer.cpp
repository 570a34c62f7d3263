/*
 * Serves tilt from the first sensor found ready, looking again after a countdown of updates while
 * one may still become ready. The caller's two values change only after a good report.
 */
#include "sensor/SystemAccelerometer.h"

using sensorapi::SensorState;

SystemAccelerometer::SystemAccelerometer() : sensors_(sensorapi::OpenAccelerometers()) {
  Choose();
}

void SystemAccelerometer::Choose() {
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
  // Reached only when none was ready, so each fruitless look starts a new full countdown.
  ticksToRecheck_ = kTicksPerRecheck;
}

void SystemAccelerometer::Update(std::int32_t& verticalTilt, std::int32_t& horizontalTilt) {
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
