// What a start of either program asks for, from the settings file and then the command line:
// the options, with the command line's winning, and the action that ends the start at once
// (--help, --level, ...), if one is given: the layers and which wins. The file's lines are
// SettingsSyntax.h's; where the file is and what it may be, SettingsFile.h's (at most 64 KiB).
// A missing file is no error, unless --config names it.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "app/Options.h"
#include "app/Profiles.h"
#include "app/SettingsSyntax.h"

struct Start {
  Options Chosen;                 // the defaults: the file's top, then the command line
  std::vector<Profile> Profiles;  // the file's, each with the command line over it
  std::size_t Forced = 0;         // --profile NAME: its place in Profiles, 1 for the first
  Action Asked = Action::Run;     // what the start does: run, or the action given (--help...)
  bool AutostartOn = false;       // --autostart on, not off
  std::string SettingsFile;       // where the settings are looked for; "" if nowhere can be named
  bool SettingsRead = false;
  std::string SettingsError;  // with --help, what is wrong with the file, which is not used

  // The options that steer from the start, and the profiles that the window in front chooses
  // among: with --profile, that profile's options and none to choose.
  const Options& InForce() const { return Forced != 0 ? Profiles[Forced - 1].Chosen : Chosen; }
  std::vector<Profile> ChosenAmong() const {
    return Forced != 0 ? std::vector<Profile>{} : Profiles;
  }

  // "Settings: FILE (read)." and the like, for --help and --list-sensors.
  std::string SettingsNote() const;
};

// A program's own check of a setting's value, beyond the table's (the native program's
// --sensor folder); throws UsageError.
using ValueCheck = std::function<void(const Option& option, const std::string& value)>;

// Takes the settings file (the default, `defaultFile`, or the one that --config names), then
// `args`, the command line without the program's name, into the options. The file gives
// defaults, and the command line overrides them option by option: an output that it chooses
// (--mouse, --gamepad, or the keys through --keys or --pulse), or a --no- form that turns off
// the file's, drops the file's options that have no meaning for the output that results; a
// flag's --no- form turns the file's off; the options left are checked together.
//
// --help (or -h) answers where it stands, whatever else is given and whatever the file holds
// (SettingsError says what is wrong with it); --version and --level stand alone, and --level
// reads no file; --list-sensors reads and checks every option first. An option of the other
// program is refused, with why. Throws UsageError for a bad option or line (naming the file and
// the line), and for options that do not go together.
Start TakeStart(const std::vector<std::string>& args, ProgramKind program,
                const std::string& defaultFile, const ValueCheck& check = nullptr);
