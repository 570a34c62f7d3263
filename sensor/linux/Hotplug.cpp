#include "sensor/linux/Hotplug.h"

#include <stdlib.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <utility>

#include "sensor/GravityTilt.h"
#include "sensor/linux/Reader.h"

namespace linuxsensor {
namespace {

// The folder as udev names it (/sys/devices/...), for a folder given by a link.
std::string Canonical(const std::string& folder) {
  char* resolved = ::realpath(folder.c_str(), nullptr);
  if (resolved == nullptr) {
    return folder;
  }
  std::string canonical = resolved;
  ::free(resolved);
  return canonical;
}

// Where a sensor cannot wake the event loop (no descriptor to be had for it), the window's
// timer reads it.
void SayUnpaced(const std::string& folder) {
  std::fprintf(stderr,
               "tiltkeys: %s cannot wake the event loop (%s); reading it every 50 ms instead\n",
               folder.c_str(), std::strerror(errno));
}

}  // namespace

HotplugAccelerometer::HotplugAccelerometer(SensorOptions options, bool readerThread)
    : options_(std::move(options)), readerThread_(readerThread) {
  if (!options_.Sensor.empty() && options_.Sensor != "hdaps" && options_.Sensor != "iio") {
    options_.Sensor = Canonical(options_.Sensor);
  }
  for (const IioDevice& accelerometer : FindIioDevices()) {
    announced_.insert(accelerometer.Folder);
  }
  descriptors_.Add(monitor_.Fd());
  Choose();
}

HotplugAccelerometer::~HotplugAccelerometer() = default;

// The sensor that steered may be in its own dispatch now: it goes once that has returned, not
// under its own feet.
void HotplugAccelerometer::Retire() {
  if (sensor_ == nullptr) {
    return;
  }
  if (sensorFd_ >= 0) {
    descriptors_.Remove(sensorFd_);
    sensorFd_ = -1;
  }
  retired_.push_back(std::move(sensor_));
  if (dispatching_ == 0) {
    retired_.clear();
  }
}

bool HotplugAccelerometer::PaceSensor(const Steer& steer) {
  if (!sensor_->Pace(steer, [this] { Unpace(); }) || !descriptors_.Add(sensor_->Fd())) {
    return false;
  }
  sensorFd_ = sensor_->Fd();
  return true;
}

void HotplugAccelerometer::Unpace() {
  SayUnpaced(folder_);
  if (sensorFd_ >= 0) {
    descriptors_.Remove(sensorFd_);
    sensorFd_ = -1;
  }
  steer_ = nullptr;
  if (lost_) {
    std::exchange(lost_, nullptr)();
  }
}

void HotplugAccelerometer::Choose(const std::vector<std::string>& passOver) {
  SensorChoice choice = ChooseSensor(options_, passOver);
  const bool passed = std::find(passOver.begin(), passOver.end(), choice.Folder) != passOver.end();
  if (choice.Kind == "iio" && (passed || UdevDevice::AtFolder(choice.Folder) == nullptr)) {
    choice = {};  // a device pinned with --sensor, not there now
  }
  if (sensor_ != nullptr && choice.Folder == folder_) {
    return;  // the one that steers is still the one to steer with
  }
  Retire();
  folder_.clear();
  ++changes_;
  released_ = true;
  std::unique_ptr<TiltSource> sensor =
      choice.Kind.empty() ? nullptr : OpenChosen(choice, options_, readerThread_);
  if (sensor != nullptr) {
    sensor_ = std::move(sensor);
    folder_ = choice.Folder;
    if (steer_ && !PaceSensor(steer_)) {
      Unpace();
    }
    name_ = choice.Kind;  // hdaps; an IIO device by its driver's name, where it has one
    iio_ = choice.Kind == "iio";
    if (iio_) {
      for (const IioDevice& accelerometer : FindIioDevices()) {
        if (accelerometer.Folder == folder_ && !accelerometer.Name.empty()) {
          name_ = accelerometer.Name;
        }
      }
    }
  }
  if (steer_) {
    released_ = false;
    steer_({});  // what the sensor that went held is let go now, not at its next reading
  }
}

bool HotplugAccelerometer::Pace(Steer steer, std::function<void()> lost) {
  if (!readerThread_ || steer_ || descriptors_.Fd() < 0) {
    return false;
  }
  if (sensor_ != nullptr && !PaceSensor(steer)) {
    SayUnpaced(folder_);
    return false;
  }
  steer_ = std::move(steer);
  lost_ = std::move(lost);
  return true;
}

HotplugAccelerometer::Clock::time_point HotplugAccelerometer::Deadline() const {
  return steer_ && sensor_ != nullptr ? sensor_->Deadline() : Clock::time_point::max();
}

bool HotplugAccelerometer::Dispatch() {
  ++dispatching_;
  bool took = steer_ && sensor_ != nullptr && sensor_->Dispatch();
  // udev's news where the sensor had nothing (news that waits keeps the descriptor readable, so
  // the loop comes back at once), and now and then regardless: no system call of its own with
  // each sample.
  if (!took || ++newsSkipped_ >= kNewsSkipped) {
    newsSkipped_ = 0;
    took = OnHotplug() || took;
  }
  if (--dispatching_ == 0) {
    retired_.clear();
  }
  return took;
}

void HotplugAccelerometer::Yield(const char* why) {
  if (sensor_ != nullptr) {
    sensor_->Yield(why);
  }
}

SensorShown HotplugAccelerometer::Shown() const {
  if (sensor_ == nullptr) {
    return {"", 0, changes_};
  }
  // IIO's counts are GravityTilt's quarter degrees; what a count of hdaps is, is not known.
  return {name_, iio_ ? static_cast<int>(GravityTilt::kCountsPerDegree) : 0, changes_};
}

bool HotplugAccelerometer::OnHotplug() {
  std::vector<std::string> removed;
  std::vector<std::string> announced;
  if (!monitor_.TakeNews(removed, announced)) {
    return false;
  }
  announced_.insert(announced.begin(), announced.end());
  for (const std::string& folder : removed) {
    announced_.erase(folder);
  }
  // A device that is in sysfs but not yet announced is still in udev's hands, its properties
  // (the mount matrix, the location) not yet set: it is taken when its own announcement comes.
  // A HID sensor hub's trigger, an IIO device too, is often announced before its accelerometer.
  std::vector<std::string> passOver = removed;
  for (const IioDevice& accelerometer : FindIioDevices()) {
    if (announced_.count(accelerometer.Folder) == 0) {
      passOver.push_back(accelerometer.Folder);
    }
  }
  Choose(passOver);
  return true;
}

bool HotplugAccelerometer::Read(Tilt& tilt) {
  bool read = false;
  if (sensor_ == nullptr || released_) {
    tilt = {};  // nothing steers, or another sensor takes over: every key released
    released_ = false;
    read = true;
  }
  if (sensor_ != nullptr) {
    read = sensor_->Read(tilt) || read;
  }
  return read;
}

void HotplugAccelerometer::Level() {
  if (sensor_ != nullptr) {
    sensor_->Level();
  }
}

}  // namespace linuxsensor
