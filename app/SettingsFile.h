// Where the settings file lives and how it is read: Windows keeps it in the user's roaming
// application data, Linux in the user's configuration folder.
#pragma once

#include <cstdio>
#include <string>

namespace settingsfile {

// Windows: %APPDATA%\tiltkeys\tiltkeys.conf. Linux: $XDG_CONFIG_HOME/tiltkeys/tiltkeys.conf,
// by default ~/.config/tiltkeys/tiltkeys.conf. "" where none of these can be named.
std::string DefaultPath();

enum class Outcome { Read, Missing, Unreadable };

// The whole file into `text`; where it cannot be read, `why` says why in the system's words.
// `path` is UTF-8.
Outcome Read(const std::string& path, std::string& text, std::string& why);

// The platform's own opening of a file for reading, as fopen(path, "rb"), for Read.
std::FILE* Open(const std::string& path);

}  // namespace settingsfile
