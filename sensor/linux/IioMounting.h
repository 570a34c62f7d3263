// How an IIO accelerometer is mounted: the matrix that turns the chip's axes into the device's,
// and where it came from.
#pragma once

#include <optional>
#include <stdexcept>
#include <string>

#include "sensor/MountMatrix.h"

namespace linuxsensor {

class UdevDevice;

// A malformed attribute (scale, offset, the kernel's mount matrix), which would steer wrongly.
struct IioFormatError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// Where an accelerometer's mount matrix came from, first found wins: the user's
// --mount-matrix, udev's ACCEL_MOUNT_MATRIX (systemd's hardware database), the kernel's
// in_accel_mount_matrix, in_mount_matrix or mount_matrix, else none (the identity).
struct Mounting {
  Matrix Rows{1, 0, 0, 0, 1, 0, 0, 0, 1};
  std::string Source = "none";
  // A malformed udev property that was passed over, in words; "" if there was none.
  std::string Passed;
};

// "from udev's ACCEL_MOUNT_MATRIX", "none given, so the identity" and the like.
std::string SourceText(const Mounting& matrix);

// The mount matrix of the accelerometer in `folder`, by the order above. Throws
// IioFormatError for a malformed kernel attribute.
Mounting FindMountMatrix(const std::string& folder, const std::optional<Matrix>& user);
// The same for a device that udev has found already; with none, the user's or none.
Mounting MountingOf(const UdevDevice* device, const std::string& folder,
                    const std::optional<Matrix>& user);

// The rows to apply: the matrix with its Z row made X × Y.
Matrix RightHanded(Matrix m);

}  // namespace linuxsensor
