#include "sensor/linux/Hotplug.h"

#include <glib-unix.h>
#include <stdlib.h>

#include <algorithm>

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

gboolean OnMonitor(gint, GIOCondition, gpointer accelerometer) {
  static_cast<HotplugAccelerometer*>(accelerometer)->OnHotplug();
  return G_SOURCE_CONTINUE;
}

}  // namespace

HotplugAccelerometer::HotplugAccelerometer(SensorOptions options, bool readerThread)
    : options_(std::move(options)), readerThread_(readerThread) {
  if (!options_.Sensor.empty() && options_.Sensor != "hdaps" && options_.Sensor != "iio") {
    options_.Sensor = Canonical(options_.Sensor);
  }
  for (const IioAccelerometer& accelerometer : FindIioAccelerometers()) {
    announced_.insert(accelerometer.Folder);
  }
  Choose();
  if (HotplugFd() >= 0) {
    watch_ = g_unix_fd_add(HotplugFd(), G_IO_IN, OnMonitor, this);
  }
}

HotplugAccelerometer::~HotplugAccelerometer() {
  if (watch_ != 0) {
    g_source_remove(watch_);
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
  sensor_.reset();
  folder_.clear();
  ++changes_;
  released_ = true;
  if (choice.Kind.empty()) {
    if (ready_) {
      ready_();  // what the sensor that went held is let go now
    }
    return;
  }
  if (std::unique_ptr<TiltSource> sensor = OpenChosen(choice, options_, readerThread_)) {
    sensor_ = std::move(sensor);
    if (ready_) {
      sensor_->Pace(ready_);
    }
    folder_ = choice.Folder;
    name_ = choice.Kind;  // hdaps; an IIO device by its driver's name, where it has one
    iio_ = choice.Kind == "iio";
    if (iio_) {
      for (const IioAccelerometer& accelerometer : FindIioAccelerometers()) {
        if (accelerometer.Folder == folder_ && !accelerometer.Name.empty()) {
          name_ = accelerometer.Name;
        }
      }
    }
  }
  if (ready_) {
    ready_();  // what the sensor that went held is let go now, not at its next reading
  }
}

bool HotplugAccelerometer::Pace(std::function<void()> ready) {
  if (!readerThread_) {
    return false;
  }
  ready_ = std::move(ready);
  if (sensor_ != nullptr) {
    sensor_->Pace(ready_);
  }
  return true;
}

SensorShown HotplugAccelerometer::Shown() const {
  if (sensor_ == nullptr) {
    return {"", 0, changes_};
  }
  // IIO's counts are GravityTilt's quarter degrees; what a count of hdaps is, is not known.
  return {name_, iio_ ? static_cast<int>(GravityTilt::kCountsPerDegree) : 0, changes_};
}

void HotplugAccelerometer::OnHotplug() {
  std::vector<std::string> removed;
  std::vector<std::string> announced;
  if (!monitor_.TakeNews(removed, announced)) {
    return;
  }
  announced_.insert(announced.begin(), announced.end());
  for (const std::string& folder : removed) {
    announced_.erase(folder);
  }
  // A device that is in sysfs but not yet announced is still in udev's hands, its properties
  // (the mount matrix, the location) not yet set: it is taken when its own announcement comes.
  // A HID sensor hub's trigger, an IIO device too, is often announced before its accelerometer.
  std::vector<std::string> passOver = removed;
  for (const IioAccelerometer& accelerometer : FindIioAccelerometers()) {
    if (announced_.count(accelerometer.Folder) == 0) {
      passOver.push_back(accelerometer.Folder);
    }
  }
  Choose(passOver);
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
