/*
 * Turns starting at login on or off through one value under the current user's Run key.
 * SetWindowsAutostart opens the key with the right to set values only, makes its change and closes
 * it. The resulting Windows status decides both parts of the outcome, whether it is done and the
 * sentence that says so.
 */
#include <string>

#include "app/Autostart.h"
#include "platform/os.h"
#include "ui/vcl/Utf8.h"

namespace {

constexpr wchar_t kRunKey[] = L"Software\\Microsoft\\Windows\\CurrentVersion\\Run";
constexpr wchar_t kValue[] = L"tiltkeys";
constexpr char kWhere[] = "HKCU\\Software\\Microsoft\\Windows\\CurrentVersion\\Run";

// The exe's full path, however long.
std::wstring ModulePath() {
  std::wstring path(MAX_PATH, L'\0');
  for (;;) {
    const DWORD length = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
    // A length equal to the buffer's means the path was cut: one of 300 characters fills the first
    // 260, then fits once the buffer is doubled to 520.
    if (length < path.size()) {
      path.resize(length);
      return path;
    }
    path.resize(path.size() * 2);
  }
}

std::string Failed(const char* what, LSTATUS status) {
  return std::string("tiltkeys cannot ") + what + " the value tiltkeys under " + kWhere +
         " (error " + std::to_string(status) + ").";
}

}  // namespace

AutostartOutcome SetWindowsAutostart(bool on) {
  AutostartOutcome outcome;
  HKEY key = nullptr;
  if (on) {
    // The quotes keep a path with spaces together as the program's name, apart from --tray.
    const std::wstring command = L"\"" + ModulePath() + L"\" --tray";
    LSTATUS status = RegCreateKeyExW(HKEY_CURRENT_USER, kRunKey, 0, nullptr, 0, KEY_SET_VALUE,
                                     nullptr, &key, nullptr);
    if (status == ERROR_SUCCESS) {
      // The size is in bytes and counts the closing null: 40 characters of two bytes each are
      // stored as 82.
      status =
          RegSetValueExW(key, kValue, 0, REG_SZ, reinterpret_cast<const BYTE*>(command.c_str()),
                         static_cast<DWORD>((command.size() + 1) * sizeof(wchar_t)));
      RegCloseKey(key);
    }
    outcome.Done = status == ERROR_SUCCESS;
    outcome.Said = outcome.Done ? "tiltkeys starts at each login, in the tray: the value tiltkeys "
                                  "under " +
                                      std::string(kWhere) + " is " + Utf8Of(command) + "."
                                : Failed("write", status);
    return outcome;
  }
  // Opened, not created, so that turning it off does not leave a new key behind.
  LSTATUS status = RegOpenKeyExW(HKEY_CURRENT_USER, kRunKey, 0, KEY_SET_VALUE, &key);
  if (status == ERROR_SUCCESS) {
    status = RegDeleteValueW(key, kValue);
    RegCloseKey(key);
  }
  // A missing key or value is already the state asked for, so turning it off twice succeeds both
  // times.
  outcome.Done = status == ERROR_SUCCESS || status == ERROR_FILE_NOT_FOUND;
  outcome.Said =
      status == ERROR_SUCCESS ? "tiltkeys no longer starts at login: the value tiltkeys under " +
                                    std::string(kWhere) + " is removed."
      : status == ERROR_FILE_NOT_FOUND
          ? "Starting at login was not set: " + std::string(kWhere) + " has no value tiltkeys."
          : Failed("remove", status);
  return outcome;
}
