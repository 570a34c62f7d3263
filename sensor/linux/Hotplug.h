// The native program's accelerometer: the one that the choice rules pick (Choice.h), chosen
// again whenever udev announces that an IIO device came, went or changed. One that comes while
// none steers, or one preferred to the one that steers, takes over from its first reading; the
// one that steers gone, its keys are released and the next one found takes over. A device
// pinned with --sensor is taken again when it comes back. The sensor is read beside the event
// loop (PolledTilt) or by it (hdaps, a hub's buffer); udev's news and the sensor's samples come
// through one descriptor, which the caller's loop watches and dispatches.
#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "sensor/TiltSource.h"
#include "sensor/linux/Choice.h"
#include "sensor/linux/Epoll.h"
#include "sensor/linux/Udev.h"

namespace linuxsensor {

class HotplugAccelerometer final : public TiltSource {
 public:
  // Each sensor it takes is read at options.Rate, beside the event loop (OpenChosen), or with
  // `readerThread` false, in the tick itself (tests).
  explicit HotplugAccelerometer(SensorOptions options, bool readerThread = true);
  ~HotplugAccelerometer() override;
  HotplugAccelerometer(const HotplugAccelerometer&) = delete;
  HotplugAccelerometer& operator=(const HotplugAccelerometer&) = delete;

  // Level where nothing steers, or where another sensor has just taken over.
  bool Read(Tilt& tilt) override;
  // The sensor that steers takes its next reading as level; a sensor that takes over later
  // starts level anyway.
  void Level() override;
  // Each sensor that steers, now or later, hands its samples to `steer` within Dispatch; and a
  // change of sensor steers level at once, so that what the old one held is let go. False
  // where sensors are read in the tick (no reader thread), or where the sensor cannot wake the
  // loop; where a sensor that takes over later cannot, `lost` is called, and from then on the
  // sensors are read in the ticks of the window's timer.
  bool Pace(Steer steer, std::function<void()> lost) override;
  // udev's monitor, and the sensor that steers while paced: -1 where neither can be had.
  int Fd() const override { return descriptors_.Fd(); }
  Clock::time_point Deadline() const override;
  // udev's news, chosen upon, then what the sensor that steers has.
  bool Dispatch() override;
  void Yield(const char* why) override;
  // hdaps, or the IIO accelerometer's driver name, with its quarter degrees.
  SensorShown Shown() const override;

  // The sensor that steers now: its folder, "" if none.
  const std::string& SteeringFolder() const { return folder_; }

 private:
  bool OnHotplug();  // whether udev had news
  void Choose(const std::vector<std::string>& passOver = {});
  void Retire();
  bool PaceSensor(const Steer& steer);  // the sensor that steers, paced and in descriptors_
  void Unpace();                        // the sensor that steers can no longer wake the loop

  SensorOptions options_;
  bool readerThread_;
  IioMonitor monitor_;
  Epoll descriptors_;                // the monitor's, and the sensor's while paced
  int sensorFd_ = -1;                // the sensor's, in descriptors_
  std::set<std::string> announced_;  // IIO accelerometers there at start, or announced since
  std::unique_ptr<TiltSource> sensor_;
  std::vector<std::unique_ptr<TiltSource>> retired_;  // gone, freed once no dispatch is in them
  int dispatching_ = 0;
  static constexpr int kNewsSkipped = 8;  // samples at most before udev's news is asked anyway
  int newsSkipped_ = 0;
  std::string folder_;
  std::string name_;       // of the sensor that steers, for the view
  bool iio_ = false;       // it is an IIO accelerometer, its scale known
  unsigned changes_ = 0;   // one more at each change of sensor
  bool released_ = false;  // the sensor that steered has gone: the next tick is level
  Steer steer_;            // while paced
  std::function<void()> lost_;
};

}  // namespace linuxsensor
