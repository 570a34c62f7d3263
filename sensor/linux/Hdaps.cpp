#include "sensor/linux/Hdaps.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <limits>

namespace linuxsensor {
namespace {

// One reading of a small sysfs file, without touching the heap.
bool ReadAt0(int fd, char (&text)[64], std::size_t& length) {
  const ssize_t got = ::pread(fd, text, sizeof text, 0);
  // A full buffer may hold only the start of a longer file, so 64 bytes count as failure and 63 is
  // the longest text accepted.
  if (got <= 0 || static_cast<std::size_t>(got) == sizeof text) {
    return false;  // empty, failed, or too long to be a reading
  }
  length = static_cast<std::size_t>(got);
  return true;
}

// Reads one of hdaps' small files, `name` in `root`, only if it is a regular file: a FIFO or a
// device there would block the open or the reads, and with them the event loop. "" where it is
// read, else why not.
std::string ReadSmallFile(const std::string& root, const char* name, char (&text)[64],
                          std::size_t& length) {
  const std::string path = root + "/" + name;
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) {
    return errno == ENOENT ? std::string("not an hdaps folder: it has no ") + name
                           : std::string("cannot read its ") + name + ": " + std::strerror(errno);
  }
  struct stat file {};
  std::string why;
  if (::fstat(fd, &file) != 0 || !S_ISREG(file.st_mode)) {
    why = std::string("not an hdaps folder: ") + name + " is not a regular file";
  } else if (!ReadAt0(fd, text, length)) {
    why = std::string("cannot read its ") + name;
  }
  ::close(fd);
  return why;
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
    // Checked after each digit, so `number` never nears the limit of a long long; negative values
    // are thereby bounded at -2147483647.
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
  // "(512, -498)" gives x = 512 and y = -498. Text after the closing bracket fails, and the
  // outputs are written only after the whole pair has parsed.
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
  struct stat folder {};
  if (::stat(root_.c_str(), &folder) != 0 || !S_ISDIR(folder.st_mode)) {
    trouble_ = "not found";
    return false;
  }
  char text[64];
  std::size_t length = 0;
  // The position must be readable, or there is no sensor to speak of; then its rest point.
  trouble_ = ReadSmallFile(root_, "position", text, length);
  if (!trouble_.empty()) {
    return false;
  }
  trouble_ = ReadSmallFile(root_, "calibrate", text, length);
  int x = 0;
  int y = 0;
  if (trouble_.empty() && !ParseHdapsPair({text, length}, x, y)) {
    trouble_ = "its calibrate is not a position: '" +
               std::string(text, length - (text[length - 1] == '\n' ? 1 : 0)) + "'";
  }
  if (!trouble_.empty()) {
    return false;
  }
  restX_ = x;
  restY_ = y;
  if (!ReadPosition(text, length)) {
    trouble_ = "cannot read its position";
    return false;
  }
  return true;
}

bool HdapsSensor::ReadPosition(char (&text)[64], std::size_t& length) {
  if (positionFd_ < 0) {
    positionFd_ = ::open(position_.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    struct stat file {};
    if (positionFd_ >= 0 && (::fstat(positionFd_, &file) != 0 || !S_ISREG(file.st_mode))) {
      ::close(positionFd_);  // a FIFO or a device would block the reads, and the loop with them
      positionFd_ = -1;
    }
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
  // Only a reading that parsed gets here, so a failed one leaves the request for level pending.
  // This reading becomes its own rest point and gives a tilt of 0, 0.
  if (levelNext_) {
    restX_ = x;
    restY_ = y;
    levelNext_ = false;
  }
  // The driver's readings are small; a pair whose offsets would not fit is no reading.
  const long long fromRestX = static_cast<long long>(x) - restX_;
  // Both differences are taken in the wider type, since two ints far apart, such as 2147483647 and
  // -1, would overflow an int.
  const long long fromRestY = static_cast<long long>(y) - restY_;
  constexpr long long kMin = std::numeric_limits<std::int32_t>::min();
  constexpr long long kMax = std::numeric_limits<std::int32_t>::max();
  if (fromRestX < kMin || fromRestX > kMax || fromRestY < kMin || fromRestY > kMax) {
    return false;
  }
  // The axes swap: from rest (500,510), a reading of (520,505) gives horizontal -5 and vertical
  // 20.
  tilt = {static_cast<std::int32_t>(fromRestY), static_cast<std::int32_t>(fromRestX)};
  return true;
}

}  // namespace linuxsensor
