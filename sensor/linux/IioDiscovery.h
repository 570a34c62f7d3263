// Where the IIO accelerometers are: the devices of the iio subsystem with in_accel_{x,y,z}_raw,
// as udev lists them, and which of them to steer with.
#pragma once

#include <string>
#include <vector>

namespace linuxsensor {

// An accelerometer's folder, its driver's name, and where it sits: "base" or "display" from
// its `label` (accel-base, accel-display) or ChromeOS' `location` (base, lid), else from udev's
// ACCEL_LOCATION (base, display), else "".
struct IioDevice {
  std::string Folder;
  std::string Name;
  std::string Location;
  std::string LocationSource;  // "its label", "its location", "udev's ACCEL_LOCATION" or ""
};

// The accelerometers there are now, in device order; other IIO devices are left out.
std::vector<IioDevice> FindIioDevices();

// Whether `folder` holds an IIO accelerometer's raw files.
bool IsIioFolder(const std::string& folder);

// "in the base (from its label)", or "location not given".
std::string LocationText(const IioDevice& accelerometer);

// The one to steer with: in the base rather than in the display, whose sensor moves with the
// lid; then the first. Null if there is none.
const IioDevice* PreferredIioDevice(const std::vector<IioDevice>& found);

}  // namespace linuxsensor
