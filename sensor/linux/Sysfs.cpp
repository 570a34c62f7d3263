#include "sensor/linux/Sysfs.h"

#include <fcntl.h>
#include <unistd.h>

#include <charconv>

namespace linuxsensor {

std::optional<std::string> ReadAttribute(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    return std::nullopt;
  }
  char text[256];
  const ssize_t got = ::read(fd, text, sizeof text - 1);
  ::close(fd);
  if (got < 0) {
    return std::nullopt;
  }
  std::string value(text, static_cast<std::size_t>(got));
  while (!value.empty() && (value.back() == '\n' || value.back() == ' ')) {
    value.pop_back();
  }
  return value;
}

std::optional<int> ReadNumberAttribute(const std::string& path) {
  const std::optional<std::string> text = ReadAttribute(path);
  int value = 0;
  if (!text ||
      std::from_chars(text->data(), text->data() + text->size(), value).ec != std::errc()) {
    return std::nullopt;
  }
  return value;
}

bool WriteAttribute(const std::string& path, const std::string& value) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CLOEXEC);
  if (fd < 0) {
    return false;
  }
  const std::string line = value + "\n";
  const bool written = ::write(fd, line.data(), line.size()) == static_cast<ssize_t>(line.size());
  ::close(fd);
  return written;
}

bool Exists(const std::string& path) {
  return ::access(path.c_str(), F_OK) == 0;
}

int IioDeviceNumber(const std::string& folder) {
  const std::string name = folder.substr(folder.rfind('/') + 1);
  int number = 0;
  const auto digits = name.find_first_of("0123456789");
  if (digits != std::string::npos) {
    std::from_chars(name.data() + digits, name.data() + name.size(), number);
  }
  return number;
}

}  // namespace linuxsensor
