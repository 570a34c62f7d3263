#include "sensor/linux/IioMounting.h"

#include "sensor/linux/Udev.h"

namespace linuxsensor {

Matrix RightHanded(Matrix m) {
  // The hardware database's matrices are written for screen rotation, which looks at X and Y
  // only: many leave the Z row as it was, so that the matrix is a reflection, and two repeat
  // a row. A chip is right-handed, as the device's frame is, so the Z row is X × Y.
  m[6] = m[1] * m[5] - m[2] * m[4];
  m[7] = m[2] * m[3] - m[0] * m[5];
  m[8] = m[0] * m[4] - m[1] * m[3];
  return m;
}

Mounting MountingOf(const UdevDevice* device, const std::string& folder,
                    const std::optional<Matrix>& user) {
  Mounting found;
  if (user) {
    found.Rows = *user;
    found.Source = "--mount-matrix";
    return found;
  }
  if (device == nullptr) {
    return found;
  }
  if (const std::optional<std::string> text = device->Property("ACCEL_MOUNT_MATRIX")) {
    if (ParseMountMatrix(*text, found.Rows)) {
      found.Source = "udev's ACCEL_MOUNT_MATRIX";
      return found;
    }
    found.Passed = "udev's ACCEL_MOUNT_MATRIX is not a 3 × 3 matrix: '" + *text + "'";
  }
  for (const char* name : {"in_accel_mount_matrix", "in_mount_matrix", "mount_matrix"}) {
    if (const std::optional<std::string> text = device->Attribute(name)) {
      if (!ParseMountMatrix(*text, found.Rows)) {
        throw IioFormatError(folder + "/" + name + " is not a 3 × 3 matrix: '" + *text + "'");
      }
      found.Source = name;
      return found;
    }
  }
  return found;
}

Mounting FindMountMatrix(const std::string& folder, const std::optional<Matrix>& user) {
  return MountingOf(UdevDevice::AtFolder(folder).get(), folder, user);
}

std::string SourceText(const Mounting& matrix) {
  if (matrix.Source == "none") {
    return "none given, so the identity";
  }
  if (matrix.Source == "--mount-matrix") {
    return "from --mount-matrix";
  }
  return "from " + matrix.Source;
}

}  // namespace linuxsensor
