// The Windows program's accelerometer: the notebook's driver device where it opens, else the
// system's own accelerometer through the Sensor API, if the machine has one that is ready or
// on its way. Without either, every read fails, as the device's does, and the tilt stays.
#pragma once

#include <chrono>
#include <memory>

#include "sensor/TiltSource.h"
#include "sensor/win32/Accelerometer.h"
#include "sensor/win32/SensorApiAccelerometer.h"

class NotebookTilt final : public TiltSource {
 public:
  // `period`: how often it is read, which paces the Sensor API's second looks.
  explicit NotebookTilt(std::chrono::milliseconds period);

  bool Read(Tilt& tilt) override;
  void Level() override;
  SensorShown Shown() const override;

 private:
  Accelerometer device_;
  // Only where the device is absent: the Sensor API's accelerometer, from open to close.
  std::unique_ptr<SensorApiAccelerometer> system_;
};
