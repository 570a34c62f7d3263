// The host stands in for Windows: the settings live under APPDATA, here a folder of the host's.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>

#include "app/SettingsFile.h"

std::string settingsfile::DefaultPath() {
  const char* appData = std::getenv("APPDATA");
  return appData != nullptr && *appData != '\0' ? std::string(appData) + "/tiltkeys/tiltkeys.conf"
                                                : std::string();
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
