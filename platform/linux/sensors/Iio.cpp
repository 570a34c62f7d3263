/*
 * Finds IIO accelerometers by their sysfs attributes and turns raw counts into readings in the
 * machine's axes. The finder lists the devices in a fixed order, from which the preferred one is
 * picked by location. An IioSensor reads scales, offsets and mount matrix once, in its
 * constructor, which throws IioFormatError if they are malformed. After that, Read polls three raw
 * files through descriptors it keeps open; a failure costs that one reading, and the next call
 * opens the files again if they were closed.
 */
#include "platform/linux/sensors/Iio.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>

namespace linuxos {
namespace {

namespace fs = std::filesystem;

constexpr const char* kAxes[] = {"x", "y", "z"};

// The first line only. Nothing comes back for a file that is missing, unreadable or empty, so
// callers treat all three as an absent attribute.
std::optional<std::string> Attribute(const std::string& folder, const std::string& name) {
  std::ifstream file(folder + "/" + name);
  std::string text;
  if (!file || !std::getline(file, text)) {
    return std::nullopt;
  }
  return text;
}

std::string Trimmed(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) {
    text.remove_prefix(1);
  }
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\n')) {
    text.remove_suffix(1);
  }
  return std::string(text);
}

// The whole of `text` as a finite decimal number.
bool ParseNumber(const std::string& text, double& value) {
  // from_chars skips no blanks, hence the trimming. The fixed format stops at an exponent, so
  // "0.0098" is taken and "1e-3" refused because its end is not reached.
  const std::string number = Trimmed(text);
  const char* end = number.data() + number.size();
  double parsed = 0;
  const auto result = std::from_chars(number.data(), end, parsed, std::chars_format::fixed);
  if (number.empty() || result.ec != std::errc() || result.ptr != end || !std::isfinite(parsed)) {
    return false;
  }
  value = parsed;
  return true;
}

// The first of `names` that the folder has: a number, or nothing if none is there.
std::optional<double> NumberAttribute(const std::string& folder,
                                      std::initializer_list<std::string> names) {
  // The first attribute present decides: if it is malformed this throws rather than trying the
  // next name.
  for (const std::string& name : names) {
    if (const std::optional<std::string> text = Attribute(folder, name)) {
      double value = 0;
      if (!ParseNumber(*text, value)) {
        throw IioFormatError(folder + "/" + name + " is not a number: '" + *text + "'");
      }
      return value;
    }
  }
  return std::nullopt;
}

// "iio:device10" gives 10, so it sorts after "iio:device2", which comparing the names as text
// would not do. A name without digits gives 0.
int DeviceNumber(const std::string& folder) {
  const std::string name = fs::path(folder).filename();
  int number = 0;
  const auto digits = name.find_first_of("0123456789");
  if (digits != std::string::npos) {
    std::from_chars(name.data() + digits, name.data() + name.size(), number);
  }
  return number;
}

// Either attribute is enough, and the base is tested first, so it wins if the two disagree. An
// empty result means the place is unknown.
std::string Location(const std::string& folder) {
  const std::string label = Trimmed(Attribute(folder, "label").value_or(""));
  const std::string location = Trimmed(Attribute(folder, "location").value_or(""));
  if (label == "accel-base" || location == "base") {
    return "base";
  }
  if (label == "accel-display" || location == "lid") {
    return "display";
  }
  return "";
}

}  // namespace

std::vector<IioAccelerometer> FindIioAccelerometers(const std::string& root) {
  std::vector<IioAccelerometer> found;
  std::error_code error;
  // With the error code passed, a root that cannot be opened gives an empty list instead of an
  // exception.
  for (const fs::directory_entry& entry : fs::directory_iterator(root, error)) {
    const std::string folder = entry.path();
    if (!fs::exists(folder + "/in_accel_x_raw") || !fs::exists(folder + "/in_accel_y_raw") ||
        !fs::exists(folder + "/in_accel_z_raw")) {
      continue;
    }
    found.push_back({folder, Trimmed(Attribute(folder, "name").value_or("")), Location(folder)});
  }
  std::sort(found.begin(), found.end(), [](const auto& a, const auto& b) {
    return DeviceNumber(a.Folder) < DeviceNumber(b.Folder);
  });
  return found;
}

const IioAccelerometer* PreferredIioAccelerometer(const std::vector<IioAccelerometer>& found) {
  // An unmarked sensor ranks between base and display. Within one rank the first in the list wins,
  // which after the sort above is the lowest device number. The pointer returned points into the
  // caller's vector and lasts only as long as its elements stay put.
  for (const char* location : {"base", "", "display"}) {
    for (const IioAccelerometer& accelerometer : found) {
      if (accelerometer.Location == location) {
        return &accelerometer;
      }
    }
  }
  return nullptr;
}

// The caller's matrix is written only on success. Blanks around numbers are allowed, and so is a
// separator at the very end, as getline finds nothing after it.
bool ParseMountMatrix(const std::string& text, std::array<double, 9>& matrix) {
  std::array<double, 9> parsed{};
  std::stringstream rows(text);
  std::string row;
  std::size_t count = 0;
  for (int r = 0; r < 3; ++r) {
    if (!std::getline(rows, row, ';')) {
      return false;
    }
    std::stringstream cells(row);
    std::string cell;
    for (int c = 0; c < 3; ++c) {
      if (!std::getline(cells, cell, ',') || !ParseNumber(cell, parsed[count++])) {
        return false;
      }
    }
    if (std::getline(cells, cell, ',')) {
      return false;  // a fourth column
    }
  }
  if (std::getline(rows, row, ';')) {
    return false;  // a fourth row
  }
  matrix = parsed;
  return true;
}

IioSensor::IioSensor(std::string folder, ReadAt readAt)
    : folder_(std::move(folder)), readAt_(readAt != nullptr ? readAt : ::pread) {
  // The shared values serve each axis that has none of its own.
  const std::optional<double> shared = NumberAttribute(folder_, {"in_accel_scale"});
  const std::optional<double> sharedOffset = NumberAttribute(folder_, {"in_accel_offset"});
  for (int axis = 0; axis < 3; ++axis) {
    const std::string prefix = std::string("in_accel_") + kAxes[axis];
    const std::optional<double> scale = NumberAttribute(folder_, {prefix + "_scale"});
    if (!scale && !shared) {
      throw IioFormatError(folder_ + " has no in_accel_scale or " + prefix + "_scale");
    }
    scale_[axis] = scale.value_or(shared.value_or(0));
    // A zero scale would make this axis read 0 at any tilt.
    if (scale_[axis] == 0) {
      throw IioFormatError(folder_ + ": the scale of " + kAxes[axis] + " is 0");
    }
    offset_[axis] =
        NumberAttribute(folder_, {prefix + "_offset"}).value_or(sharedOffset.value_or(0));
  }
  // The first file present settles it; with neither, matrix_ keeps its initial value.
  for (const char* name : {"in_accel_mount_matrix", "mount_matrix"}) {
    if (const std::optional<std::string> text = Attribute(folder_, name)) {
      if (!ParseMountMatrix(*text, matrix_)) {
        throw IioFormatError(folder_ + "/" + name + " is not a 3 × 3 matrix: '" + *text + "'");
      }
      break;
    }
  }
}

IioSensor::~IioSensor() {
  Close();
}

void IioSensor::Close() {
  for (int& fd : fds_) {
    if (fd >= 0) {
      ::close(fd);
      fd = -1;
    }
  }
}

// Opens all three files or none, which is why Read need test only the first descriptor.
bool IioSensor::Open() {
  Close();
  for (int axis = 0; axis < 3; ++axis) {
    const std::string raw = folder_ + "/in_accel_" + kAxes[axis] + "_raw";
    fds_[axis] = ::open(raw.c_str(), O_RDONLY | O_CLOEXEC);
    if (fds_[axis] < 0) {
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
  std::array<double, 3> chip{};
  for (int axis = 0; axis < 3; ++axis) {
    char text[32];
    // Reading at offset 0 makes sysfs produce the value afresh, without reopening the file.
    const ssize_t got = readAt_(fds_[axis], text, sizeof text, 0);
    // A full buffer may hold a number cut short, so it is refused, though the files stay open.
    if (got <= 0 || static_cast<std::size_t>(got) == sizeof text) {
      // EBUSY is passing, so the descriptors are kept; other errors and an empty read close them.
      if (got < 0 ? errno != EBUSY : got == 0) {
        Close();  // gone, or failing: open it afresh next time
      }
      return false;
    }
    const char* end = text + got;
    while (end > text && (end[-1] == '\n' || end[-1] == ' ')) {
      --end;
    }
    long long raw = 0;
    const auto result = std::from_chars(text, end, raw);
    if (result.ec != std::errc() || result.ptr != end) {
      return false;
    }
    // The offset is added before scaling: raw 1000, offset 24 and scale 0.01 give 10.24.
    chip[axis] = (static_cast<double>(raw) + offset_[axis]) * scale_[axis];
  }
  const auto& m = matrix_;
  // Each matrix row yields one machine axis: with a first row of 0, -1, 0, a chip Y of 2 becomes
  // an X of -2. The reading is assigned only here, so a failed call leaves it untouched.
  reading = {m[0] * chip[0] + m[1] * chip[1] + m[2] * chip[2],
             m[3] * chip[0] + m[4] * chip[1] + m[5] * chip[2],
             m[6] * chip[0] + m[7] * chip[1] + m[8] * chip[2]};
  return true;
}

}  // namespace linuxos
