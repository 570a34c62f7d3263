// The IIO devices as udev knows them: found by enumeration, with their attributes and udev's
// properties (the hardware database's corrections among them), and a monitor that says when
// one comes or goes. Discovery only: the sensors read their files themselves.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

struct udev_device;
struct udev_monitor;

namespace linuxsensor {

class UdevDevice {
 public:
  // The device at that sysfs folder; null if udev does not know it.
  static std::unique_ptr<UdevDevice> AtFolder(const std::string& folder);
  ~UdevDevice();
  UdevDevice(const UdevDevice&) = delete;
  UdevDevice& operator=(const UdevDevice&) = delete;

  // Its folder, /sys/devices/...
  std::string Folder() const;
  bool HasAttribute(const std::string& name) const;
  // The attribute's text without its final newline; nothing if it is absent or cannot be read.
  std::optional<std::string> Attribute(const std::string& name) const;
  std::optional<std::string> Property(const std::string& name) const;
  // Whether a device above it is of that subsystem ("hid": a HID sensor hub's sensor).
  bool Under(const std::string& subsystem) const;

 private:
  explicit UdevDevice(udev_device* device) : device_(device) {}
  udev_device* device_;
};

// Every device of the iio subsystem, in udev's order.
std::vector<std::unique_ptr<UdevDevice>> IioDevices();

// Hears udev announce IIO devices coming, going or changing.
class IioMonitor {
 public:
  // A monitor that hears nothing if udev's cannot be had.
  IioMonitor();
  ~IioMonitor();
  IioMonitor(const IioMonitor&) = delete;
  IioMonitor& operator=(const IioMonitor&) = delete;

  // The descriptor that becomes readable on news; -1 if there is no monitor.
  int Fd() const;
  // Takes every announcement waiting; true if there was any. The folders of devices announced
  // as removed are added to `removed`: udev may say so while they are still being taken down.
  // Those of the others are added to `announced`.
  bool TakeNews(std::vector<std::string>& removed, std::vector<std::string>& announced);

 private:
  udev_monitor* monitor_ = nullptr;
};

}  // namespace linuxsensor
