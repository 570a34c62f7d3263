/*
 * Finds accelerometers among udev's IIO devices, learns where each sits and how it is mounted, and
 * turns its raw counts into tilt. The scale, offset and mount matrix are read once, when a sensor
 * is constructed; after that a reading costs three small file reads and some arithmetic. Raw
 * counts, whether read here or handed in from a buffer, go through the same Convert into the
 * device's frame, and from there into the GravityTilt that holds the rest point. A malformed
 * attribute throws while the sensor is being set up, whereas a reading that fails later returns
 * false and leaves the caller's tilt as it was.
 */
#include "sensor/linux/Iio.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <memory>
#include <sstream>

#include "sensor/linux/Udev.h"

namespace linuxsensor {
namespace {

// The position here is also the index into the descriptors, scales, offsets and raw values, so the
// order has to stay x, y, z.
constexpr const char* kAxes[] = {"x", "y", "z"};

// The attribute as a number, or nothing if the device has no such attribute.
std::optional<double> NumberAttribute(const UdevDevice& device, const std::string& name) {
  const std::optional<std::string> text = device.Attribute(name);
  // Absent and malformed are kept apart: an absent attribute lets the caller fall back to a shared
  // value or a default, a malformed one throws.
  if (!text) {
    return std::nullopt;
  }
  double value = 0;
  if (!ParseNumber(*text, value)) {
    throw IioFormatError(device.Folder() + "/" + name + " is not a number: '" + *text + "'");
  }
  return value;
}

// The number in the folder's last component, so that iio:device2 sorts before iio:device10, which
// plain string order would reverse. A name without digits, or with a number too large for an int,
// counts as 0.
int DeviceNumber(const std::string& folder) {
  const std::string name = folder.substr(folder.rfind('/') + 1);
  int number = 0;
  const auto digits = name.find_first_of("0123456789");
  if (digits != std::string::npos) {
    std::from_chars(name.data() + digits, name.data() + name.size(), number);
  }
  return number;
}

// Where the device sits, and who says so: the kernel first, then udev's hardware database.
void Locate(const UdevDevice& device, IioAccelerometer& accelerometer) {
  const std::string label = TrimmedValue(device.Attribute("label").value_or(""));
  const std::string location = TrimmedValue(device.Attribute("location").value_or(""));
  const std::string udev = TrimmedValue(device.Property("ACCEL_LOCATION").value_or(""));
  // Listed by precedence. A value that is neither of its source's two words is passed over and the
  // next source is asked; if none matches, the location stays empty. The Value members refer to
  // the three strings above, which must outlive the table.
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
  for (const auto& source : sources) {
    if (source.Value == source.Base || source.Value == source.Display) {
      accelerometer.Location = source.Value == source.Base ? "base" : "display";
      accelerometer.LocationSource = source.Source;
      return;
    }
  }
}

// Elements 0 to 2 are the X row, 3 to 5 the Y row, 6 to 8 the Z row. With X = (0, 1, 0) and Y =
// (1, 0, 0), the Z row becomes (0, 0, -1), whatever was given for it; the identity stays the
// identity.
Matrix RightHanded(Matrix m) {
  // The hardware database's matrices are written for screen rotation, which looks at X and Y
  // only: many leave the Z row as it was, so that the matrix is a reflection, and two repeat
  // a row. A chip is right-handed, as the device's frame is, so the Z row is X × Y.
  m[6] = m[1] * m[5] - m[2] * m[4];
  m[7] = m[2] * m[3] - m[0] * m[5];
  m[8] = m[0] * m[4] - m[1] * m[3];
  return m;
}

}  // namespace

std::vector<IioAccelerometer> FindIioAccelerometers() {
  std::vector<IioAccelerometer> found;
  for (const auto& device : IioDevices()) {
    // All three axes are required, which leaves out the other kinds of IIO device, such as
    // triggers and light sensors.
    if (!device->HasAttribute("in_accel_x_raw") || !device->HasAttribute("in_accel_y_raw") ||
        !device->HasAttribute("in_accel_z_raw")) {
      continue;
    }
    IioAccelerometer accelerometer{device->Folder(),
                                   TrimmedValue(device->Attribute("name").value_or("")), "", ""};
    Locate(*device, accelerometer);
    found.push_back(accelerometer);
  }
  std::sort(found.begin(), found.end(), [](const auto& a, const auto& b) {
    return DeviceNumber(a.Folder) < DeviceNumber(b.Folder);
  });
  return found;
}

// The location is the outer loop, so it outranks device order: with device 0 in the display and
// device 1 of unknown place, device 1 is taken. The result points into `found` and is valid only
// while that vector lives unchanged.
const IioAccelerometer* PreferredIioAccelerometer(const std::vector<IioAccelerometer>& found) {
  for (const char* location : {"base", "", "display"}) {
    for (const IioAccelerometer& accelerometer : found) {
      if (accelerometer.Location == location) {
        return &accelerometer;
      }
    }
  }
  return nullptr;
}

namespace {

// The matrix by the order of sources; with no device, the user's or none.
MountMatrix MountMatrixOf(const UdevDevice* device, const std::string& folder,
                          const std::optional<Matrix>& user) {
  MountMatrix found;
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
    // A bad udev property is only noted, and the search goes on to the kernel's attributes; a bad
    // kernel attribute below throws instead.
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

}  // namespace

MountMatrix FindMountMatrix(const std::string& folder, const std::optional<Matrix>& user) {
  // The temporary device lives until the call has returned, so the bare pointer stays valid
  // throughout.
  return MountMatrixOf(UdevDevice::AtFolder(folder).get(), folder, user);
}

IioSensor::IioSensor(std::string folder, const std::optional<Matrix>& user, ReadAt readAt)
    : folder_(std::move(folder)), readAt_(readAt != nullptr ? readAt : ::pread) {
  const std::unique_ptr<UdevDevice> device = UdevDevice::AtFolder(folder_);
  if (device == nullptr) {
    throw IioFormatError(folder_ + " is not a device that udev knows");
  }
  // Shared values, used for each axis that has no scale or offset of its own.
  const std::optional<double> shared = NumberAttribute(*device, "in_accel_scale");
  const std::optional<double> sharedOffset = NumberAttribute(*device, "in_accel_offset");
  for (int axis = 0; axis < 3; ++axis) {
    const std::string prefix = std::string("in_accel_") + kAxes[axis];
    const std::optional<double> scale = NumberAttribute(*device, prefix + "_scale");
    if (!scale && !shared) {
      throw IioFormatError(folder_ + " has no in_accel_scale or " + prefix + "_scale");
    }
    scale_[axis] = scale.value_or(shared.value_or(0));
    // A scale of 0 would make this axis read 0 however the device is held.
    if (scale_[axis] == 0) {
      throw IioFormatError(folder_ + ": the scale of " + kAxes[axis] + " is 0");
    }
    offset_[axis] = NumberAttribute(*device, prefix + "_offset").value_or(sharedOffset.value_or(0));
  }
  // The matrix is kept as found, for reporting where it came from; readings use the right-handed
  // one.
  matrix_ = MountMatrixOf(device.get(), folder_, user);
  applied_ = RightHanded(matrix_.Rows);
}

IioSensor::~IioSensor() {
  Close();
}

// The descriptors are deliberately not copied: two owners would each close the same number, the
// second perhaps closing a file opened since.
IioSensor::IioSensor(const IioSensor& other)
    : folder_(other.folder_),
      readAt_(other.readAt_),
      scale_(other.scale_),
      offset_(other.offset_),
      matrix_(other.matrix_),
      applied_(other.applied_) {}

void IioSensor::Close() {
  for (int& fd : fds_) {
    if (fd >= 0) {
      ::close(fd);
      // Marks the slot as closed, so that Close can be repeated and the next Read opens the files
      // again.
      fd = -1;
    }
  }
}

bool IioSensor::Open() {
  Close();
  for (int axis = 0; axis < 3; ++axis) {
    const std::string raw = folder_ + "/in_accel_" + kAxes[axis] + "_raw";
    fds_[axis] = ::open(raw.c_str(), O_RDONLY | O_CLOEXEC);
    if (fds_[axis] < 0) {
      // All three or none: Read looks only at the first descriptor to tell whether the files are
      // open.
      Close();
      return false;
    }
  }
  return true;
}

bool IioSensor::Read(Vector3& reading) {
  if (fds_[0] < 0 && !Open()) {
    return false;
  }
  std::array<std::int64_t, 3> raw{};
  for (int axis = 0; axis < 3; ++axis) {
    char text[32];
    const ssize_t got = readAt_(fds_[axis], text, sizeof text, 0);
    // A completely filled buffer may hold a number cut short, so it is refused, though the files
    // stay open.
    if (got <= 0 || static_cast<std::size_t>(got) == sizeof text) {
      // errno is taken before Close can change it. Busy keeps the descriptors, since the device is
      // still there; any other error, or an empty read, closes them.
      busy_ = got < 0 && errno == EBUSY;
      if (got < 0 ? !busy_ : got == 0) {
        Close();  // gone, or failing: open it afresh next time
      }
      return false;
    }
    const char* end = text + got;
    while (end > text && (end[-1] == '\n' || end[-1] == ' ')) {
      --end;
    }
    long long value = 0;
    const auto result = std::from_chars(text, end, value);
    // The whole text must be one integer: "12a" is refused rather than read as 12.
    if (result.ec != std::errc() || result.ptr != end) {
      return false;
    }
    raw[axis] = value;
  }
  busy_ = false;
  return Convert(raw, reading);
}

// The offset is in counts and is added before scaling: raw 1000, offset 24 and scale 0.01 give
// 10.24 m/s². Nothing in the sensor changes, and `reading` is written only on success.
bool IioSensor::Convert(const std::array<std::int64_t, 3>& raw, Vector3& reading) const {
  std::array<double, 3> chip{};
  for (int axis = 0; axis < 3; ++axis) {
    chip[axis] = (static_cast<double>(raw[axis]) + offset_[axis]) * scale_[axis];
  }
  // The chip's own vector, before the mount matrix (which the hardware database may give
  // singular): all zero, as a HID hub answers after its timeout, or part of one sample as it
  // answers while it goes, is no reading.
  if (!InTheHand({chip[0], chip[1], chip[2]}, kStandardGravity)) {
    return false;
  }
  const auto& m = applied_;
  // Each row gives one device axis: an X row of (0, 1, 0) makes the device's X the chip's Y.
  reading = {m[0] * chip[0] + m[1] * chip[1] + m[2] * chip[2],
             m[3] * chip[0] + m[4] * chip[1] + m[5] * chip[2],
             m[6] * chip[0] + m[7] * chip[1] + m[8] * chip[2]};
  return true;
}

bool IsIioFolder(const std::string& folder) {
  return ::access((folder + "/in_accel_x_raw").c_str(), F_OK) == 0;
}

std::string LocationText(const IioAccelerometer& accelerometer) {
  if (accelerometer.Location.empty()) {
    return "location not given";
  }
  return "in the " + accelerometer.Location + " (from " + accelerometer.LocationSource + ")";
}

std::string SourceText(const MountMatrix& matrix) {
  if (matrix.Source == "none") {
    return "none given, so the identity";
  }
  if (matrix.Source == "--mount-matrix") {
    return "from --mount-matrix";
  }
  return "from " + matrix.Source;
}

bool IioTilt::Read(Tilt& tilt) {
  Vector3 reading;
  const bool read = sensor_.Read(reading);
  // Acts only when the busy state changes, so the message is not repeated each tick; once the
  // sensor is free again, a later busy spell is reported anew.
  if (sensor_.Busy() != saidBusy_) {
    saidBusy_ = sensor_.Busy();
    if (saidBusy_) {
      std::fprintf(stderr,
                   "tiltkeys: the accelerometer %s is busy: its buffer is streaming to another "
                   "program, which desktops do for automatic screen rotation; lock the screen's "
                   "rotation to steer with it\n",
                   sensor_.Folder().c_str());
    }
  }
  // A failed read never reaches the tilt's state.
  if (!read || !tilt_.Update(reading)) {
    return false;
  }
  tilt = tilt_.Counts();
  return true;
}

// Uses only the sensor's scale, offset and matrix, not its raw files, so it works without opening
// them.
bool IioTilt::Take(const std::array<std::int64_t, 3>& raw, Tilt& tilt) {
  Vector3 reading;
  return sensor_.Convert(raw, reading) && Take(reading, tilt);
}

// Updates the same GravityTilt as Read does, so readings from either way in are measured from one
// rest point.
bool IioTilt::Take(const Vector3& reading, Tilt& tilt) {
  if (!tilt_.Update(reading)) {
    return false;
  }
  tilt = tilt_.Counts();
  return true;
}

}  // namespace linuxsensor
