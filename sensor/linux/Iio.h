// Accelerometers that Linux serves through its IIO subsystem (HID sensor hubs of convertibles,
// i2c chips of tablets, ChromeOS EC sensors), found through udev: a device of the iio
// subsystem with in_accel_{x,y,z}_raw, a scale (shared in_accel_scale or per channel
// in_accel_x_scale, in m/s² per count), an optional offset, value = (raw + offset) × scale,
// and a mount matrix that turns the chip's axes into the device's.
#pragma once

#include <sys/types.h>

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "sensor/GravityTilt.h"
#include "sensor/MountMatrix.h"
#include "sensor/TiltSource.h"

namespace linuxsensor {

// Where an accelerometer's mount matrix came from, first found wins: the user's
// --mount-matrix, udev's ACCEL_MOUNT_MATRIX (systemd's hardware database), the kernel's
// in_accel_mount_matrix, in_mount_matrix or mount_matrix, else none (the identity).
struct MountMatrix {
  Matrix Rows{1, 0, 0, 0, 1, 0, 0, 0, 1};
  std::string Source = "none";
  // A malformed udev property that was passed over, in words; "" if there was none.
  std::string Passed;
};

// An accelerometer's folder, its driver's name, and where it sits: "base" or "display" from
// its `label` (accel-base, accel-display) or ChromeOS' `location` (base, lid), else from udev's
// ACCEL_LOCATION (base, display), else "".
struct IioAccelerometer {
  std::string Folder;
  std::string Name;
  std::string Location;
  std::string LocationSource;  // "its label", "its location", "udev's ACCEL_LOCATION" or ""
};

// The accelerometers there are now, in device order; other IIO devices are left out.
std::vector<IioAccelerometer> FindIioAccelerometers();

// Whether `folder` holds an IIO accelerometer's raw files.
bool IsIioFolder(const std::string& folder);

// "in the base (from its label)", or "location not given".
std::string LocationText(const IioAccelerometer& accelerometer);

// The one to steer with: in the base rather than in the display, whose sensor moves with the
// lid; then the first. Null if there is none.
const IioAccelerometer* PreferredIioAccelerometer(const std::vector<IioAccelerometer>& found);

// A malformed attribute (scale, offset, the kernel's mount matrix), which would steer wrongly.
struct IioFormatError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// "from udev's ACCEL_MOUNT_MATRIX", "none given, so the identity" and the like.
std::string SourceText(const MountMatrix& matrix);

// The mount matrix of the accelerometer in `folder`, by the order above. Throws
// IioFormatError for a malformed kernel attribute.
MountMatrix FindMountMatrix(const std::string& folder, const std::optional<Matrix>& user);

// One accelerometer, read raw, on demand. The raw files stay open and are re-read from offset 0;
// after a failure other than EBUSY they are opened afresh, as the device may have gone and
// come back. EBUSY is a driver that streams its buffer to another program: reads fail until
// it stops.
class IioSensor {
 public:
  using ReadAt = ssize_t (*)(int fd, void* buffer, size_t size, off_t offset);

  // Reads the scale, offsets and mount matrix; throws IioFormatError if one is malformed.
  // `readAt` reads the raw files: pread where null (tests hand in one that fails).
  explicit IioSensor(std::string folder, const std::optional<Matrix>& user = std::nullopt,
                     ReadAt readAt = nullptr);
  ~IioSensor();
  // The same accelerometer, read through descriptors of its own, opened at its first read.
  IioSensor(const IioSensor& other);
  IioSensor& operator=(const IioSensor&) = delete;

  // True if the three raw files opened.
  bool Open();

  // The acceleration in the device's frame, in m/s²; false if any axis failed, or if all three
  // read 0, which is what a HID sensor hub's driver gives after the hub failed to answer.
  bool Read(Vector3& reading);
  // The same for raw values read otherwise (from the device's buffer).
  bool Convert(const std::array<std::int64_t, 3>& raw, Vector3& reading) const;

  const std::string& Folder() const { return folder_; }
  const MountMatrix& Mounting() const { return matrix_; }
  // Whether the last read failed as busy.
  bool Busy() const { return busy_; }

 private:
  void Close();

  std::string folder_;
  ReadAt readAt_;
  std::array<int, 3> fds_{-1, -1, -1};
  std::array<double, 3> scale_{};
  std::array<double, 3> offset_{};
  MountMatrix matrix_;
  Matrix applied_{};  // the rows applied: the matrix with its Z row made X × Y
  bool busy_ = false;
};

// An IIO accelerometer's readings as tilt: acceleration turned into counts from the rest
// point (GravityTilt). That its buffer is busy is said once on standard error, each time it
// becomes so.
class IioTilt final : public TiltSource {
 public:
  // Throws IioFormatError, as IioSensor does.
  IioTilt(const std::string& folder, const std::optional<Matrix>& user,
          IioSensor::ReadAt readAt = nullptr)
      : sensor_(folder, user, readAt) {}

  bool Open() { return sensor_.Open(); }
  const IioSensor& Sensor() const { return sensor_; }

  bool Read(Tilt& tilt) override;
  void Level() override { tilt_.Level(); }
  // Raw values read from the device's buffer, as Read would take them.
  bool Take(const std::array<std::int64_t, 3>& raw, Tilt& tilt);
  // A reading that a copy of the sensor made (on another thread), as Read would take it.
  bool Take(const Vector3& reading, Tilt& tilt);
  // A reader of the same accelerometer with the same rest point, for a thread of its own.
  std::unique_ptr<IioTilt> Twin() const { return std::make_unique<IioTilt>(*this); }
  IioTilt(const IioTilt&) = default;

 private:
  IioSensor sensor_;
  GravityTilt tilt_;
  bool saidBusy_ = false;
};

}  // namespace linuxsensor
