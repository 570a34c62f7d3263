// Accelerometers that Linux serves through its IIO subsystem (HID sensor hubs of convertibles,
// i2c chips of tablets, ChromeOS EC sensors), in sysfs: a folder per device under
// /sys/bus/iio/devices, with in_accel_{x,y,z}_raw, a scale (shared in_accel_scale or per
// channel in_accel_x_scale, in m/s² per count), an optional offset, value = (raw + offset) ×
// scale, and an optional mount matrix that turns the chip's axes into the device's.
#pragma once

#include <sys/types.h>
#include <array>
#include <stdexcept>
#include <string>
#include <vector>

#include "sensor/GravityTilt.h"

namespace linuxos {

// An accelerometer's folder, its driver's name, and where it sits: "base" or "display" from
// its `label` (accel-base, accel-display) or ChromeOS' `location` (base, lid), else "".
struct IioAccelerometer {
  std::string Folder;
  std::string Name;
  std::string Location;
};

// The accelerometers under `root`, in device order; other IIO devices are left out.
std::vector<IioAccelerometer> FindIioAccelerometers(const std::string& root);

// The one to steer with: in the base rather than in the display, whose sensor moves with the
// lid; then the first. Null if there is none.
const IioAccelerometer* PreferredIioAccelerometer(const std::vector<IioAccelerometer>& found);

// A malformed attribute (scale, offset, mount matrix), which would steer wrongly if used.
struct IioFormatError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// "a, b, c; d, e, f; g, h, i" into rows; false for anything else.
bool ParseMountMatrix(const std::string& text, std::array<double, 9>& matrix);

// One accelerometer, read each tick. The raw files stay open and are re-read from offset 0;
// after a failure other than EBUSY (another program capturing, which passes) they are opened
// afresh, as the device may have gone and come back.
class IioSensor {
 public:
  using ReadAt = ssize_t (*)(int fd, void* buffer, size_t size, off_t offset);

  // Reads the scale, offsets and matrix; throws IioFormatError if one is malformed. `readAt`
  // is pread but for tests, which make the device fail.
  explicit IioSensor(std::string folder, ReadAt readAt = nullptr);
  ~IioSensor();
  IioSensor(const IioSensor&) = delete;
  IioSensor& operator=(const IioSensor&) = delete;

  // True if the three raw files opened.
  bool Open();

  // The acceleration in the device's frame, in m/s²; false if any axis failed.
  bool Read(Vector3& reading);

 private:
  void Close();

  std::string folder_;
  ReadAt readAt_;
  std::array<int, 3> fds_{-1, -1, -1};
  std::array<double, 3> scale_{};
  std::array<double, 3> offset_{};
  std::array<double, 9> matrix_{1, 0, 0, 0, 1, 0, 0, 0, 1};
};

}  // namespace linuxos
