// Where the settings file lives and how it is read: Windows keeps it in the user's roaming
// application data, Linux in the user's configuration folder.
#pragma once

#include <cstdio>
#include <string>

namespace settingsfile {

// Windows: %APPDATA%\tiltkeys\tiltkeys.conf. Linux: $XDG_CONFIG_HOME/tiltkeys/tiltkeys.conf,
// by default ~/.config/tiltkeys/tiltkeys.conf. "" where none of these can be named.
std::string DefaultPath();

#ifndef _WIN32
// Linux: $XDG_CONFIG_HOME, by default ~/.config; "" where neither can be named.
std::string ConfigHome();
#endif

enum class Outcome { Read, Missing, NotAFile, TooLarge, Unreadable };

constexpr long kLargest = 64 * 1024;

// The whole file into `text`, if it is a regular file (after symbolic links) of at most
// kLargest bytes; anything else (a folder, a FIFO, a device such as /dev/zero) is not opened
// to be read, so that nothing blocks or grows. Where it cannot be read, `why` says why in the
// system's words. `path` is UTF-8.
Outcome Read(const std::string& path, std::string& text, std::string& why);

// The platform's own opening of a file for reading, as fopen(path, "rb") but never waiting for
// a FIFO's writer, for Read.
std::FILE* Open(const std::string& path);

// Whether `path` is there but no regular file (after symbolic links), for a path that Open
// cannot open: Windows refuses to open a folder at all.
bool ThereButNoFile(const std::string& path);

}  // namespace settingsfile
