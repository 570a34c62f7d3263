// The native program's accelerometer, which is the system's accelerometer there: the hdaps
// sensor of older ThinkPads if there is one, else an IIO accelerometer (the one in the base,
// where there are two), unless the user picks one. IIO accelerometers that come and go while
// the program runs are taken or let go by the same rules. Also the report of --list-sensors.
#pragma once

#include <cstdio>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/linux/sensors/Iio.h"
#include "platform/linux/sensors/Inversion.h"
#include "platform/linux/sensors/Reader.h"
#include "platform/linux/sensors/Udev.h"
#include "sensor/TiltSource.h"

namespace linuxos {

struct SensorOptions {
  std::string Sensor;  // "" (choose), "hdaps", "iio", or an IIO device's folder
  Inversion Invert;
  std::optional<Matrix> MountMatrix;  // the user's, for every IIO accelerometer
};

// What OpenSystemAccelerometer opens; main sets it from the command line and TILTKEYS_SENSOR.
SensorOptions& ChosenSensorOptions();

struct SensorChoice {
  std::string Kind;    // "hdaps" or "iio"; "" if there is none
  std::string Folder;  // its sysfs folder
  std::string Why;
};

// `passOver`: IIO devices not to choose: announced removed, or not yet announced.
SensorChoice ChooseSensor(const SensorOptions& options,
                          const std::vector<std::string>& passOver = {});

// The sensor that steers, chosen again whenever udev announces that an IIO device came, went
// or changed: one that comes while none steers, or one preferred to the one that steers, takes
// over from its first reading; the one that steers gone, its keys are released and the next
// one found takes over. A device pinned with --sensor is taken again when it comes back. An
// IIO sensor that the user asked for by name, or one whose attributes are malformed, is
// reported on standard error in one line; a machine without any sensor is not. The sensor is
// read beside the event loop (SteerWith).
class HotplugAccelerometer : public TiltSource {
 public:
  explicit HotplugAccelerometer(SensorOptions options);
  ~HotplugAccelerometer() override;

  void Update(std::int32_t& verticalTilt, std::int32_t& horizontalTilt) override;
  // The sensor that steers takes its next reading as level; a sensor that takes over later
  // starts level anyway.
  void Level() override;

  // The monitor's descriptor, -1 if udev's monitor cannot be had; the event loop watches it.
  int HotplugFd() const { return monitor_.Fd(); }
  // Takes udev's news and chooses again; the loop calls it when the descriptor is readable.
  void OnHotplug();
  // The sensor that steers now: its folder, "" if none.
  const std::string& Steering() const { return folder_; }

 private:
  void Choose(const std::vector<std::string>& passOver = {});

  SensorOptions options_;
  IioMonitor monitor_;
  std::set<std::string> announced_;  // IIO accelerometers there at start, or announced since
  std::unique_ptr<TiltSource> sensor_;
  std::string folder_;
  bool released_ = false;  // the sensor that steered has gone: the next tick is level
  unsigned watch_ = 0;     // the event loop's source for the monitor
};

// Every accelerometer found, the one chosen and why, their tilt now, and last `output`: where
// the tilt goes ("keys: uinput", say).
void ListSensors(const SensorOptions& options, const std::string& output, std::FILE* out);

}  // namespace linuxos
