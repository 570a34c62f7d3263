#include "sensor/win32/NotebookTilt.h"

#include <algorithm>

#include "sensor/GravityTilt.h"

NotebookTilt::NotebookTilt(std::chrono::milliseconds period)
    : staleReads_(
          static_cast<std::uint32_t>(kStale / std::max(period, std::chrono::milliseconds(1)))) {
  if (device_.IsOpen()) {
    return;
  }
  // Where no sensor is ready or on its way, COM is ended again at once.
  auto system = std::make_unique<SensorApiAccelerometer>(period);
  if (system->HasSensor()) {
    system_ = std::move(system);
  }
}

bool NotebookTilt::Stale() {
  if (failedReports_ < staleReads_) {
    ++failedReports_;
  }
  return failedReports_ >= staleReads_;
}

bool NotebookTilt::Read(Tilt& tilt) {
  if (system_ != nullptr && system_->HasSensor()) {
    if (system_->Read(tilt)) {
      failedReports_ = 0;
      return true;
    }
    if (Stale()) {
      tilt = {};  // level: what the last good reading held is let go
      return true;
    }
    return false;
  }
  device_.Update();
  if (device_.FailedUpdates >= staleReads_) {
    tilt = {};  // level: what the last good reading held is let go
    return true;
  }
  if (!device_.IsOpen()) {
    return false;  // the request fails, as it must; the tilt stays as the last sensor left it
  }
  // Whole counts, the device's own: the fractions stay 0.
  tilt.Horizontal = device_.HorizontalTilt;
  tilt.Vertical = device_.VerticalTilt;
  return true;
}

SensorShown NotebookTilt::Shown() const {
  if (system_ != nullptr && system_->HasSensor()) {
    return {"Sensor API", static_cast<int>(GravityTilt::kCountsPerDegree), 2};
  }
  return device_.IsOpen() ? SensorShown{"ShockMgr", 0, 1} : SensorShown{};
}

void NotebookTilt::Level() {
  if (system_ != nullptr) {
    system_->Level();
  }
  device_.Level();
}
