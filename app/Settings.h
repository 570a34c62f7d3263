// What a start of either program asks for, from the settings file and then the command line:
// the options, with the command line's winning, and the action that ends the start at once
// (--help, --level, ...), if one is given.
//
// The settings file holds one option a line, spelled as on the command line ("--keys wasd",
// "--pulse"); blank lines and lines starting with # are ignored. It is UTF-8, with or without
// a byte order mark, and its lines may end in CRLF. A missing file is no error, unless
// --config names it.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "app/Options.h"

// One option of a settings file: the option and, if the line gives one, its value.
struct SettingsLine {
  int Number = 0;
  std::vector<std::string> Args;
};

// The file's option lines. Throws UsageError, naming `file` and the line, for a line that is
// not an option or not UTF-8 text.
std::vector<SettingsLine> ParseSettings(std::string_view text, const std::string& file);

struct Start {
  Options Chosen;
  std::string Action;        // "" to run, else the action given, e.g. "--help"
  std::string SettingsFile;  // where the settings are looked for; "" if nowhere can be named
  bool SettingsRead = false;

  // "Settings: FILE (read)." and the like, for --help and --list-sensors.
  std::string SettingsNote() const;
};

// Takes the settings file (the default, `defaultFile`, or the one that --config names), then
// `args`, the command line without the program's name, into the options. Of the program's
// actions, the first given is taken: --help, --version and --level answer where they stand,
// with the rest unread and the options unchecked, and --level reads no file; any other
// (--list-sensors) reads and checks every option first. An option of the other program is
// refused, with why. Throws UsageError for a bad option or line, and for options that do not go
// together.
Start TakeStart(const std::vector<std::string>& args, ProgramKind program,
                const std::string& defaultFile);
