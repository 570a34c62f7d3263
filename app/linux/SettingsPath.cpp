// The user's configuration folder, as the XDG base directory rules name it: XDG_CONFIG_HOME if
// it is an absolute path, else ~/.config.
#include <cstdlib>

#include "app/SettingsFile.h"

std::string settingsfile::ConfigHome() {
  const char* config = std::getenv("XDG_CONFIG_HOME");
  if (config != nullptr && config[0] == '/') {
    return config;
  }
  const char* home = std::getenv("HOME");
  if (home != nullptr && home[0] == '/') {
    return std::string(home) + "/.config";
  }
  return {};
}

std::string settingsfile::DefaultPath() {
  const std::string home = ConfigHome();
  return home.empty() ? home : home + "/tiltkeys/tiltkeys.conf";
}
