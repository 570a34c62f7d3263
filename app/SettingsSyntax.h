// The settings file's syntax: one option a line, spelled as on the command line ("--keys wasd",
// "--pulse"), its value bare or in double or single quotes; blank lines are ignored, and a #
// at a line's start or after a space starts a comment. It is UTF-8, with or without a byte
// order mark, with lines of at most 1000 characters and no control character but tabs, which
// may end in CRLF. A line [NAME] starts a profile (NAME of letters, digits, - and _), whose
// lines run to the next: a "for = WORD..." line, the windows it is for, and its options. What
// the lines mean, and how they give way to the command line, is
// Settings.h's.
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

// A profile's lines: its name, its for = line's words (none where it has no such line), and its
// options.
struct SettingsProfile {
  std::string Name;
  int Number = 0;  // of its [NAME] line
  std::vector<std::string> For;
  int ForNumber = 0;
  std::vector<SettingsLine> Lines;
};

struct SettingsText {
  std::vector<SettingsLine> Top;  // the options before the first profile
  std::vector<SettingsProfile> Profiles;
};

// The file's lines. Throws UsageError, naming `file` and the line, for a line that is not an
// option, a profile's name or its for = line, or not UTF-8 text, and for a profile's name
// given twice.
SettingsText ParseSettings(std::string_view text, const std::string& file);

// "FILE:LINE: ", before what is wrong with that line.
std::string Where(const std::string& file, int line);
