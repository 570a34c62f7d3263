/*
 * Finds IIO devices and hears of their coming and going through libudev. All lookups and the
 * monitor share one library context; where it cannot be made, they give an empty answer instead of
 * an error. A UdevDevice owns one libudev reference for its lifetime, while the monitor hands out
 * only folder paths, which AtFolder can open.
 */
#include "sensor/linux/Udev.h"

#include <libudev.h>

#include <cstring>

namespace linuxsensor {
namespace {

// One library context for the program's discovery, as udev's own tools keep.
udev* Context() {
  // Made at the first call and kept until the program ends; a failure is kept as well, and not
  // tried again.
  static udev* context = udev_new();
  return context;
}

// Copies the text, since libudev's string belongs to the device. Null gives nothing, but an empty
// value stays an empty string.
std::optional<std::string> Text(const char* value) {
  if (value == nullptr) {
    return std::nullopt;
  }
  std::string text = value;
  while (!text.empty() && text.back() == '\n') {
    text.pop_back();
  }
  return text;
}

}  // namespace

std::unique_ptr<UdevDevice> UdevDevice::AtFolder(const std::string& folder) {
  if (Context() == nullptr) {
    return nullptr;
  }
  udev_device* device = udev_device_new_from_syspath(Context(), folder.c_str());
  if (device == nullptr) {
    return nullptr;
  }
  return std::unique_ptr<UdevDevice>(new UdevDevice(device));
}

UdevDevice::~UdevDevice() {
  udev_device_unref(device_);
}

std::string UdevDevice::Folder() const {
  return udev_device_get_syspath(device_);
}

bool UdevDevice::HasAttribute(const std::string& name) const {
  udev_list_entry* entry = nullptr;
  // Compares names alone, so no attribute's value has to be read from the device.
  udev_list_entry_foreach(entry, udev_device_get_sysattr_list_entry(device_)) {
    if (name == udev_list_entry_get_name(entry)) {
      return true;
    }
  }
  return false;
}

// libudev keeps a value once read, so asking the same object again may give the old text; a value
// that changes needs a fresh AtFolder.
std::optional<std::string> UdevDevice::Attribute(const std::string& name) const {
  return Text(udev_device_get_sysattr_value(device_, name.c_str()));
}

std::optional<std::string> UdevDevice::Property(const std::string& name) const {
  return Text(udev_device_get_property_value(device_, name.c_str()));
}

bool UdevDevice::Under(const std::string& subsystem) const {
  // The parent is the child's to free.
  return udev_device_get_parent_with_subsystem_devtype(device_, subsystem.c_str(), nullptr) !=
         nullptr;
}

std::vector<std::unique_ptr<UdevDevice>> IioDevices() {
  std::vector<std::unique_ptr<UdevDevice>> devices;
  if (Context() == nullptr) {
    return devices;
  }
  udev_enumerate* enumerate = udev_enumerate_new(Context());
  if (enumerate == nullptr) {
    return devices;
  }
  udev_enumerate_add_match_subsystem(enumerate, "iio");
  udev_enumerate_scan_devices(enumerate);
  udev_list_entry* entry = nullptr;
  udev_list_entry_foreach(entry, udev_enumerate_get_list_entry(enumerate)) {
    // A device that went away after the scan can no longer be opened, and is left out.
    if (auto device = UdevDevice::AtFolder(udev_list_entry_get_name(entry))) {
      devices.push_back(std::move(device));
    }
  }
  udev_enumerate_unref(enumerate);
  return devices;
}

IioMonitor::IioMonitor() {
  if (Context() == nullptr) {
    return;
  }
  // "udev": the announcement once udev's rules, the hardware database's among them, are done.
  monitor_ = udev_monitor_new_from_netlink(Context(), "udev");
  // The filter is set before receiving starts, so no other subsystem's events are queued. Any
  // failure leaves the monitor null, which Fd reports as -1 and TakeNews as no news.
  if (monitor_ == nullptr ||
      udev_monitor_filter_add_match_subsystem_devtype(monitor_, "iio", nullptr) < 0 ||
      udev_monitor_enable_receiving(monitor_) < 0) {
    if (monitor_ != nullptr) {
      udev_monitor_unref(monitor_);
      monitor_ = nullptr;
    }
  }
}

IioMonitor::~IioMonitor() {
  if (monitor_ != nullptr) {
    udev_monitor_unref(monitor_);
  }
}

int IioMonitor::Fd() const {
  return monitor_ != nullptr ? udev_monitor_get_fd(monitor_) : -1;
}

// Appends to both lists without clearing them. Order holds within a list but not between them: a
// device removed and added again before the call is in both.
bool IioMonitor::TakeNews(std::vector<std::string>& removed, std::vector<std::string>& announced) {
  bool news = false;
  if (monitor_ == nullptr) {
    return news;
  }
  // The monitor's socket is non-blocking: this ends when nothing more is waiting.
  while (udev_device* device = udev_monitor_receive_device(monitor_)) {
    news = true;
    const char* action = udev_device_get_action(device);
    // Whatever is not a removal counts as announced, a change or a missing action included, so a
    // folder may be announced more than once.
    const bool remove = action != nullptr && std::strcmp(action, "remove") == 0;
    (remove ? removed : announced).push_back(udev_device_get_syspath(device));
    // The path has been copied into its list by now; libudev's own string may go with the device.
    udev_device_unref(device);
  }
  return news;
}

}  // namespace linuxsensor
