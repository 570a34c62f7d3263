// The user's configuration folder, as the XDG base directory rules name it: XDG_CONFIG_HOME if
// it is an absolute path, else ~/.config.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>

#include "app/SettingsFile.h"

std::string settingsfile::DefaultPath() {
  const char* config = std::getenv("XDG_CONFIG_HOME");
  if (config != nullptr && config[0] == '/') {
    return std::string(config) + "/tiltkeys/tiltkeys.conf";
  }
  const char* home = std::getenv("HOME");
  if (home != nullptr && home[0] == '/') {
    return std::string(home) + "/.config/tiltkeys/tiltkeys.conf";
  }
  return {};
}

std::FILE* settingsfile::Open(const std::string& path) {
  const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);  // a FIFO: no waiting
  std::FILE* file = fd >= 0 ? fdopen(fd, "rb") : nullptr;
  if (fd >= 0 && file == nullptr) {
    close(fd);
  }
  return file;
}

bool settingsfile::ThereButNoFile(const std::string& path) {
  struct stat status {};
  return stat(path.c_str(), &status) == 0 && !S_ISREG(status.st_mode);
}
