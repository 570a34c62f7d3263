/*
 * Turns an accelerometer's raw counts into a gravity vector and then into tilt counts. The
 * constructor gathers scales, offsets and the mount matrix once, and throws IioFormatError where
 * they cannot serve; Read then needs only the three raw files. Convert serves both these reads and
 * the raw counts handed to IioTilt::Take, so both get the same scaling, check and matrix.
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

// This order indexes the scales, offsets, descriptors and raw counts, and the columns of the
// matrix.
constexpr const char* kAxes[] = {"x", "y", "z"};

// The attribute as a number, or nothing if the device has no such attribute.
std::optional<double> NumberAttribute(const UdevDevice& device, const std::string& name) {
  const std::optional<std::string> text = device.Attribute(name);
  if (!text) {
    return std::nullopt;
  }
  double value = 0;
  // A malformed attribute throws rather than passing for a missing one, which would quietly bring
  // in the shared value or a default.
  if (!ParseNumber(*text, value)) {
    throw IioFormatError(device.Folder() + "/" + name + " is not a number: '" + *text + "'");
  }
  return value;
}

}  // namespace

IioRawReader::IioRawReader(std::string folder, const std::optional<Matrix>& user, ReadAt readAt)
    : folder_(std::move(folder)), readAt_(readAt != nullptr ? readAt : ::pread) {
  const std::unique_ptr<UdevDevice> device = UdevDevice::AtFolder(folder_);
  if (device == nullptr) {
    throw IioFormatError(folder_ + " is not a device that udev knows");
  }
  const std::optional<double> shared = NumberAttribute(*device, "in_accel_scale");
  const std::optional<double> sharedOffset = NumberAttribute(*device, "in_accel_offset");
  for (int axis = 0; axis < 3; ++axis) {
    const std::string prefix = std::string("in_accel_") + kAxes[axis];
    const std::optional<double> scale = NumberAttribute(*device, prefix + "_scale");
    if (!scale && !shared) {
      throw IioFormatError(folder_ + " has no in_accel_scale or " + prefix + "_scale");
    }
    // The axis's own scale wins over the shared one; the final 0 is not reached, as having neither
    // has thrown above.
    scale_[axis] = scale.value_or(shared.value_or(0));
    if (scale_[axis] == 0) {
      throw IioFormatError(folder_ + ": the scale of " + kAxes[axis] + " is 0");
    }
    offset_[axis] = NumberAttribute(*device, prefix + "_offset").value_or(sharedOffset.value_or(0));
  }
  matrix_ = MountingOf(device.get(), folder_, user);
  // Convert multiplies by this, not by matrix_, so the two must be set together.
  applied_ = RightHanded(matrix_.Rows);
}

IioRawReader::~IioRawReader() {
  Close();
}

// The descriptors are not copied, or both destructors would close the same numbers. The copy opens
// its own files at its first Read.
IioRawReader::IioRawReader(const IioRawReader& other)
    : folder_(other.folder_),
      readAt_(other.readAt_),
      scale_(other.scale_),
      offset_(other.offset_),
      matrix_(other.matrix_),
      applied_(other.applied_) {}

void IioRawReader::Close() {
  for (int& fd : fds_) {
    if (fd >= 0) {
      ::close(fd);
      fd = -1;
    }
  }
}

bool IioRawReader::Open() {
  Close();
  for (int axis = 0; axis < 3; ++axis) {
    const std::string raw = folder_ + "/in_accel_" + kAxes[axis] + "_raw";
    fds_[axis] = ::open(raw.c_str(), O_RDONLY | O_CLOEXEC);
    if (fds_[axis] < 0) {
      // All three or none: Read tests only the first descriptor to know whether the files are
      // open.
      Close();
      return false;
    }
  }
  return true;
}

bool IioRawReader::Read(Vector3& reading) {
  if (fds_[0] < 0 && !Open()) {
    return false;
  }
  std::array<std::int64_t, 3> raw{};
  for (int axis = 0; axis < 3; ++axis) {
    char text[32];
    const ssize_t got = readAt_(fds_[axis], text, sizeof text, 0);
    // A full buffer may hold a number cut short, so it is refused.
    if (got <= 0 || static_cast<std::size_t>(got) == sizeof text) {
      // errno means something only after a negative result, and is looked at before Close can
      // change it.
      busy_ = got < 0 && errno == EBUSY;
      // A busy chip keeps its files open for the next try; other errors and an empty read close
      // them.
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
    // The whole text must be the number: "-512" passes, "12x" does not.
    if (result.ec != std::errc() || result.ptr != end) {
      return false;
    }
    raw[axis] = value;
  }
  busy_ = false;
  return Convert(raw, reading);
}

bool IioRawReader::Convert(const std::array<std::int64_t, 3>& raw, Vector3& reading) const {
  std::array<double, 3> chip{};
  for (int axis = 0; axis < 3; ++axis) {
    // The offset is in raw counts, so it is added before scaling: raw 1024, offset -24 and scale
    // 0.01 give 10 m/s².
    chip[axis] = (static_cast<double>(raw[axis]) + offset_[axis]) * scale_[axis];
  }
  // The chip's own vector, before the mount matrix (which the hardware database may give
  // singular): all zero, as a HID hub answers after its timeout, or part of one sample as it
  // answers while it goes, is no reading.
  if (!InTheHand({chip[0], chip[1], chip[2]}, kStandardGravity)) {
    return false;
  }
  const auto& m = applied_;
  // The matrix is stored row by row: with rows (0, -1, 0), (1, 0, 0), (0, 0, 1), a chip vector (0,
  // 9.8, 0) becomes (-9.8, 0, 0).
  reading = {m[0] * chip[0] + m[1] * chip[1] + m[2] * chip[2],
             m[3] * chip[0] + m[4] * chip[1] + m[5] * chip[2],
             m[6] * chip[0] + m[7] * chip[1] + m[8] * chip[2]};
  return true;
}

bool IioTilt::Read(Tilt& tilt) {
  Vector3 reading;
  const bool read = sensor_.Read(reading);
  // Said once for each busy spell, not at each failed reading; the flag falls when the chip
  // answers again, so a later spell is said anew.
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
  // `reading` is unset after a failed read, so the order of this test keeps it from Update.
  if (!read || !tilt_.Update(reading)) {
    return false;
  }
  tilt = tilt_.Counts();
  return true;
}

bool IioTilt::Take(const std::array<std::int64_t, 3>& raw, Tilt& tilt) {
  Vector3 reading;
  return sensor_.Convert(raw, reading) && Take(reading, tilt);
}

// Neither scale nor matrix is applied here: the vector must already have been through Convert. It
// shares tilt_ with Read, and `tilt` is left alone on failure.
bool IioTilt::Take(const Vector3& reading, Tilt& tilt) {
  if (!tilt_.Update(reading)) {
    return false;
  }
  tilt = tilt_.Counts();
  return true;
}

}  // namespace linuxsensor
