// The files of a device in sysfs, read and written one way: a whole attribute at once, its
// line's end and trailing blanks dropped. (hdaps' position, read a hundred times a second, and
// the raw files of IIO keep their descriptors open and read at offset 0 themselves.)
#pragma once

#include <optional>
#include <string>

namespace linuxsensor {

// The attribute at `path`; nothing where it cannot be read.
std::optional<std::string> ReadAttribute(const std::string& path);
// A whole number in the attribute at `path`; nothing where it holds none.
std::optional<int> ReadNumberAttribute(const std::string& path);
// Writes `value` and a line's end to the attribute at `path`, in one write.
bool WriteAttribute(const std::string& path, const std::string& value);
// Whether there is a file at `path`.
bool Exists(const std::string& path);

// The number of an IIO device from its folder (.../iio:device3: 3); 0 where it has none.
int IioDeviceNumber(const std::string& folder);

}  // namespace linuxsensor
