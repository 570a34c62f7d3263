#include "sensor/win32/NotebookTilt.h"

#include "sensor/GravityTilt.h"

NotebookTilt::NotebookTilt(std::chrono::milliseconds period) : period_(period) {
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
  if (unread_ < kStale) {
    unread_ += period_;
  }
  return unread_ >= kStale;
}

bool NotebookTilt::Read(Tilt& tilt) {
  if (system_ != nullptr && system_->HasSensor()) {
    if (system_->Read(tilt)) {
      unread_ = {};
      return true;
    }
    if (Stale()) {
      tilt = {};  // level: what the last good reading held is let go
      return true;
    }
    return false;
  }
  device_.Update();
  if (device_.GoodReads != goodReads_) {
    goodReads_ = device_.GoodReads;
    unread_ = {};
  } else if (Stale()) {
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
