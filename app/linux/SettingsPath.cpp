// The user's configuration folder, as the XDG base directory rules name it: XDG_CONFIG_HOME if
// it is an absolute path, else ~/.config.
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
