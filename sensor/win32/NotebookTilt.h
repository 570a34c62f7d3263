// The Windows program's accelerometer: the notebook's driver device where it opens, else the
// system's own accelerometer through the Sensor API, if the machine has one that is ready or
// on its way. Without either, every read fails, as the device's does, and the tilt stays. A
// failed read keeps the last values, but 250 ms without a good reading is level: the keys
// that the last good one held are let go, as the native program does.
#pragma once

#include <chrono>
#include <cstdint>
#include <memory>

#include "sensor/TiltSource.h"
#include "sensor/win32/Accelerometer.h"
#include "sensor/win32/SensorApiAccelerometer.h"

class NotebookTilt final : public TiltSource {
 public:
  static constexpr std::chrono::milliseconds kStale{250};

  // `period`: how often it is read, which paces the Sensor API's second looks and counts the
  // time without a good reading.
  explicit NotebookTilt(std::chrono::milliseconds period);

  bool Read(Tilt& tilt) override;
  void Level() override;
  SensorShown Shown() const override;

 private:
  // One more report without a good one: whether that makes 250 ms.
  bool Stale();

  std::uint32_t staleReads_;         // reads in 250 ms, at the period
  std::uint32_t failedReports_ = 0;  // the Sensor API's, since its last good one
  Accelerometer device_;
  // Only where the device is absent: the Sensor API's accelerometer, from open to close.
  std::unique_ptr<SensorApiAccelerometer> system_;
};
