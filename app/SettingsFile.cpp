/*
 * Reads a whole settings file into memory, up to kLargest bytes, and sorts failures into outcomes.
 * Read checks the file's type on the handle that Open gave it, and asks ThereButNoFile only where
 * opening failed.
 */
#include "app/SettingsFile.h"

#include <sys/stat.h>
#ifndef _WIN32
#include <fcntl.h>
#include <unistd.h>
#endif

#include <cerrno>
#include <cstring>
#include <memory>

settingsfile::Outcome settingsfile::Read(const std::string& path, std::string& text,
                                         std::string& why) {
  const std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(Open(path), std::fclose);
  if (file == nullptr) {
    // Kept at once, since strerror may itself change errno.
    const int error = errno;
    why = std::strerror(error);
    if (error == ENOENT) {
      return Outcome::Missing;
    }
    return ThereButNoFile(path) ? Outcome::NotAFile : Outcome::Unreadable;
  }
  struct stat status {};
  if (fstat(fileno(file.get()), &status) != 0) {
    why = std::strerror(errno);
    return Outcome::Unreadable;
  }
  // A directory opens for reading on POSIX, so it is turned away here.
  if (!S_ISREG(status.st_mode)) {
    return Outcome::NotAFile;
  }
  text.clear();
  char buffer[4096];
  std::size_t got = 0;
  while ((got = std::fread(buffer, 1, sizeof buffer, file.get())) > 0) {
    text.append(buffer, got);
    if (text.size() > static_cast<std::size_t>(kLargest)) {
      return Outcome::TooLarge;  // however large it says it is, or grows while it is read
    }
  }
  if (std::ferror(file.get())) {
    why = std::strerror(errno);
    return Outcome::Unreadable;
  }
  return Outcome::Read;
}

#ifndef _WIN32
// The native program's, and the host's in Windows' place: POSIX files alike.
std::FILE* settingsfile::Open(const std::string& path) {
  const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);  // a FIFO: no waiting
  std::FILE* file = fd >= 0 ? fdopen(fd, "rb") : nullptr;
  // A failed fdopen leaves the descriptor open, with no stream to close it.
  if (fd >= 0 && file == nullptr) {
    close(fd);
  }
  return file;
}

// A socket, say, cannot be opened, yet stat finds it: NotAFile, not Unreadable.
bool settingsfile::ThereButNoFile(const std::string& path) {
  struct stat status {};
  return stat(path.c_str(), &status) == 0 && !S_ISREG(status.st_mode);
}
#endif
