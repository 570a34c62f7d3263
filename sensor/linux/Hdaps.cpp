#include "sensor/linux/Hdaps.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <limits>

namespace linuxsensor {
namespace {

// One reading of a small sysfs file, without touching the heap.
bool ReadAt0(int fd, char (&text)[64], std::size_t& length) {
  const ssize_t got = ::pread(fd, text, sizeof text, 0);
  if (got <= 0 || static_cast<std::size_t>(got) == sizeof text) {
    return false;  // empty, failed, or too long to be a reading
  }
  length = static_cast<std::size_t>(got);
  return true;
}

// Opens a file to read, only if it is a regular file: a FIFO or a device there would block the
// open or the reads, and with them the event loop.
int OpenRegular(const char* path) {
  const int fd = ::open(path, O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  struct stat file {};
  if (fd >= 0 && (::fstat(fd, &file) != 0 || !S_ISREG(file.st_mode))) {
    ::close(fd);
    return -1;
  }
  return fd;
}

bool ReadSmallFile(const char* path, char (&text)[64], std::size_t& length) {
  const int fd = OpenRegular(path);
  if (fd < 0) {
    return false;
  }
  const bool read = ReadAt0(fd, text, length);
  ::close(fd);
  return read;
}

bool ParseInt(std::string_view& text, int& value) {
  std::size_t i = 0;
  const bool negative = i < text.size() && text[i] == '-';
  if (negative) {
    ++i;
  }
  if (i == text.size() || text[i] < '0' || text[i] > '9') {
    return false;
  }
  long long number = 0;
  while (i < text.size() && text[i] >= '0' && text[i] <= '9') {
    number = number * 10 + (text[i++] - '0');
    if (number > std::numeric_limits<int>::max()) {
      return false;
    }
  }
  value = static_cast<int>(negative ? -number : number);
  text.remove_prefix(i);
  return true;
}

void SkipSpaces(std::string_view& text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) {
    text.remove_prefix(1);
  }
}

bool Expect(std::string_view& text, char c) {
  SkipSpaces(text);
  if (text.empty() || text.front() != c) {
    return false;
  }
  text.remove_prefix(1);
  SkipSpaces(text);
  return true;
}

}  // namespace

bool ParseHdapsPair(std::string_view text, int& x, int& y) {
  if (!text.empty() && text.back() == '\n') {
    text.remove_suffix(1);
  }
  int first = 0;
  int second = 0;
  if (!Expect(text, '(') || !ParseInt(text, first) || !Expect(text, ',') ||
      !ParseInt(text, second) || !Expect(text, ')') || !text.empty()) {
    return false;
  }
  x = first;
  y = second;
  return true;
}

HdapsSensor::HdapsSensor(std::string root)
    : root_(std::move(root)), position_(root_ + "/position") {}

HdapsSensor::~HdapsSensor() {
  if (positionFd_ >= 0) {
    ::close(positionFd_);
  }
}

bool HdapsSensor::Open() {
  char text[64];
  std::size_t length = 0;
  int x = 0;
  int y = 0;
  if (!ReadSmallFile((root_ + "/calibrate").c_str(), text, length) ||
      !ParseHdapsPair({text, length}, x, y)) {
    return false;
  }
  restX_ = x;
  restY_ = y;
  // The position must be readable too, or there is no sensor to speak of.
  return ReadPosition(text, length);
}

bool HdapsSensor::ReadPosition(char (&text)[64], std::size_t& length) {
  if (positionFd_ < 0) {
    positionFd_ = OpenRegular(position_.c_str());
  }
  if (positionFd_ >= 0 && ReadAt0(positionFd_, text, length)) {
    return true;
  }
  if (positionFd_ >= 0) {
    ::close(positionFd_);
    positionFd_ = -1;
  }
  return false;
}

bool HdapsSensor::Read(Tilt& tilt) {
  char text[64];
  std::size_t length = 0;
  if (!ReadPosition(text, length)) {
    return false;
  }
  int x = 0;
  int y = 0;
  if (!ParseHdapsPair({text, length}, x, y)) {
    return false;
  }
  if (levelNext_) {
    restX_ = x;
    restY_ = y;
    levelNext_ = false;
  }
  // The driver's readings are small; a pair whose offsets would not fit is no reading.
  const long long fromRestX = static_cast<long long>(x) - restX_;
  const long long fromRestY = static_cast<long long>(y) - restY_;
  constexpr long long kMin = std::numeric_limits<std::int32_t>::min();
  constexpr long long kMax = std::numeric_limits<std::int32_t>::max();
  if (fromRestX < kMin || fromRestX > kMax || fromRestY < kMin || fromRestY > kMax) {
    return false;
  }
  tilt = {static_cast<std::int32_t>(fromRestY), static_cast<std::int32_t>(fromRestX)};
  return true;
}

}  // namespace linuxsensor
