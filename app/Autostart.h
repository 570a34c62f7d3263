// --autostart on|off: the login's entry that starts `tiltkeys --tray`, made or removed; the
// other options are the settings file's, read at that start as at any other. Each system keeps
// the entry its own way, in app/linux/Autostart.cpp and app/win32/Autostart.cpp.
#pragma once

#include <string>

// What was done, in words that say where: Done is false where the entry could not be written or
// removed (the start's exit status is then 1). Off where none was set is done: "was not set".
struct AutostartOutcome {
  bool Done = false;
  std::string Said;
};

// The native program's: the XDG autostart entry, `folder`/tiltkeys.desktop (folder:
// $XDG_CONFIG_HOME/autostart), written whole or not at all, for the program at `program` (an
// absolute path).
AutostartOutcome SetLinuxAutostart(bool on, const std::string& folder, const std::string& program);
// The entry's text.
std::string AutostartEntry(const std::string& program);

// The Windows program's (and the host's, over its stand-ins): the value tiltkeys under
// HKCU\Software\Microsoft\Windows\CurrentVersion\Run: the exe's full path, quoted, and --tray.
AutostartOutcome SetWindowsAutostart(bool on);
