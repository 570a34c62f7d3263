/*
 * Picks the first ready accelerometer and turns its reports into whole-count tilts. The
 * constructor chooses once; while nothing is chosen, reads count down to another choice. A chosen
 * sensor is kept from then on, even if its reads fail.
 */
#include "sensor/win32/SensorApiAccelerometer.h"

#include <algorithm>

using sensorapi::SensorState;

SensorApiAccelerometer::SensorApiAccelerometer(std::chrono::milliseconds period)
    : sensors_(sensorapi::OpenAccelerometers()),
      readsPerRecheck_(
          static_cast<int>(kRecheck / std::max(period, std::chrono::milliseconds(1)))) {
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
  // With a period of 50 ms this is 20: the 20th read from here chooses again, and reads a sensor
  // found then at once.
  ticksToRecheck_ = readsPerRecheck_;
}

bool SensorApiAccelerometer::Read(Tilt& tilt) {
  if (!chosen_) {
    if (!mayBecomeReady_ || --ticksToRecheck_ > 0) {
      return false;
    }
    Choose();
    if (!chosen_) {
      return false;
    }
  }
  sensorapi::Acceleration report;
  if (!sensors_->Read(*chosen_, report) || !InTheHand(report, 1.0) || !tilt_.Update(report)) {
    return false;
  }
  // Whole counts, as the Windows program has always steered.
  tilt = {tilt_.Horizontal(), tilt_.Vertical()};
  return true;
}
