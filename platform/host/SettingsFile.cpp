// The host stands in for Windows: the settings live under APPDATA, here a folder of the host's.
#include <cstdlib>

#include "app/SettingsFile.h"

std::string settingsfile::DefaultPath() {
  const char* appData = std::getenv("APPDATA");
  return appData != nullptr && *appData != '\0' ? std::string(appData) + "/tiltkeys/tiltkeys.conf"
                                                : std::string();
}
