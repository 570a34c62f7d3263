// The settings under the user's roaming application data, %APPDATA%. Paths are UTF-16 on
// Windows: a user's folder may have any name.
#include "app/SettingsFile.h"

#include <sys/stat.h>

#include <cstdlib>

#include "ui/win32/Utf16.h"

std::string settingsfile::DefaultPath() {
  const wchar_t* appData = _wgetenv(L"APPDATA");
  return appData != nullptr && *appData != L'\0'
             ? win32::Utf8(appData) + "\\tiltkeys\\tiltkeys.conf"
             : std::string();
}

std::FILE* settingsfile::Open(const std::string& path) {
  return _wfopen(win32::Wide(path).c_str(), L"rb");
}

bool settingsfile::ThereButNoFile(const std::string& path) {
  struct _stat64 status {};
  return _wstat64(win32::Wide(path).c_str(), &status) == 0 && (status.st_mode & _S_IFREG) == 0;
}
