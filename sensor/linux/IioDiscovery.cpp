/*
 * Lists the accelerometers among the IIO devices and picks the one to steer with. FindIioDevices
 * settles where each one sits and sorts them by device number; PreferredIioDevice relies on that
 * order to choose between sensors in the same place.
 */
#include "sensor/linux/IioDiscovery.h"

#include <unistd.h>

#include <algorithm>

#include "sensor/MountMatrix.h"
#include "sensor/linux/Sysfs.h"
#include "sensor/linux/Udev.h"

namespace linuxsensor {
namespace {

// Where the device sits, and who says so: the kernel first, then udev's hardware database.
void Locate(const UdevDevice& device, IioDevice& accelerometer) {
  const std::string label = TrimmedValue(device.Attribute("label").value_or(""));
  const std::string location = TrimmedValue(device.Attribute("location").value_or(""));
  const std::string udev = TrimmedValue(device.Property("ACCEL_LOCATION").value_or(""));
  const struct {
    const std::string& Value;
    const char* Base;
    const char* Display;
    const char* Source;
  } sources[] = {
      {label, "accel-base", "accel-display", "its label"},
      {location, "base", "lid", "its location"},
      {udev, "base", "display", "udev's ACCEL_LOCATION"},
  };
  // The first source with a known word wins; an empty or unknown value falls through to the next.
  // With no label and a location of "lid", the result is "display" from "its location".
  for (const auto& source : sources) {
    if (source.Value == source.Base || source.Value == source.Display) {
      accelerometer.Location = source.Value == source.Base ? "base" : "display";
      accelerometer.LocationSource = source.Source;
      return;
    }
  }
}

}  // namespace

std::vector<IioDevice> FindIioDevices() {
  std::vector<IioDevice> found;
  for (const auto& device : IioDevices()) {
    if (!device->HasAttribute("in_accel_x_raw") || !device->HasAttribute("in_accel_y_raw") ||
        !device->HasAttribute("in_accel_z_raw")) {
      continue;
    }
    IioDevice accelerometer{device->Folder(), TrimmedValue(device->Attribute("name").value_or("")),
                            "", ""};
    Locate(*device, accelerometer);
    found.push_back(accelerometer);
  }
  // Compared as numbers, so device 10 comes after device 2, where text order would put it first.
  std::sort(found.begin(), found.end(), [](const auto& a, const auto& b) {
    return IioDeviceNumber(a.Folder) < IioDeviceNumber(b.Folder);
  });
  return found;
}

// The result points into `found`, so it holds only while that vector lives unchanged. A sensor of
// unknown place ("") comes before one in the display.
const IioDevice* PreferredIioDevice(const std::vector<IioDevice>& found) {
  for (const char* location : {"base", "", "display"}) {
    for (const IioDevice& accelerometer : found) {
      if (accelerometer.Location == location) {
        return &accelerometer;
      }
    }
  }
  return nullptr;
}

bool IsIioFolder(const std::string& folder) {
  // F_OK asks whether the file exists, not whether it may be read.
  return ::access((folder + "/in_accel_x_raw").c_str(), F_OK) == 0;
}

std::string LocationText(const IioDevice& accelerometer) {
  if (accelerometer.Location.empty()) {
    return "location not given";
  }
  return "in the " + accelerometer.Location + " (from " + accelerometer.LocationSource + ")";
}

}  // namespace linuxsensor
