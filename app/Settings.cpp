#include "app/Settings.h"

#include <algorithm>
#include <optional>

#include "app/SettingsFile.h"
#include "app/SettingsSyntax.h"

namespace {

// The action that `arg` names, of those the program takes; null where it names none.
const Option* ActionNamed(ProgramKind program, const std::string& arg) {
  for (const Option& option : OptionTable()) {
    if (option.Is == Option::Kind::Action && option.Takes(program) && option.Named(arg)) {
      return &option;
    }
  }
  return nullptr;
}

// The option at args[at], with its value; throws UsageError for an argument that is none, or
// an option of the other program.
const Option& TakeOne(const std::vector<std::string>& args, std::size_t& at, ProgramKind program,
                      std::string& value) {
  const Option* option = FindOption(args, at, value);
  if (option == nullptr) {
    throw UsageError("unknown option '" + args[at] + "'");
  }
  if (!option->Takes(program)) {
    throw UsageError(option->Refused != nullptr ? option->Refused
                                                : "unknown option '" + args[at] + "'");
  }
  return *option;
}

// A setting as given, in the file or on the command line.
struct Given {
  const Option* Setting;
  std::string Value;
  std::string Where;  // "FILE:LINE: " for the file's, "" for the command line's

  bool On() const { return Value != Option::kOff; }
};

// Applies each setting to `options`, the file's first, where a throw names its line.
void ApplyAll(const std::vector<Given>& settings, Options& options, const ValueCheck& check) {
  for (const Given& given : settings) {
    try {
      ApplyOption(*given.Setting, given.Value, options);
      if (check) {
        check(*given.Setting, given.Value);
      }
    } catch (const UsageError& error) {
      throw UsageError(given.Where + error.what());
    }
  }
}

// The outputs that these settings choose: Option::kKeys, kMouse, kGamepad or none; with `off`,
// those that a flag's --no- form turns off.
int Chosen(const std::vector<Given>& settings, bool off = false) {
  int outputs = 0;
  for (const Given& given : settings) {
    if (given.On() != off) {
      outputs |= given.Setting->Chooses;
    }
  }
  return outputs;
}

// Where the upper layer (the command line, or a profile) chooses an output, or turns off the
// one that the lower chose, the lower's settings that have no meaning for the output that
// results are dropped: the lower gives defaults, and the upper overrides it.
void DropWhatIsReplaced(std::vector<Given>& file, const std::vector<Given>& command) {
  const int chosen = Chosen(command);
  const int off = Chosen(command, true);
  if (chosen == 0 && off == 0) {
    return;
  }
  int output = chosen;
  if (output == 0) {
    output = Chosen(file) & ~off;
  }
  if (output == 0) {
    output = Option::kKeys;
  }
  Options both;  // whether --pulse ends up on, the command line's word over the file's
  ApplyAll(file, both, nullptr);
  ApplyAll(command, both, nullptr);
  if ((output & Option::kKeys) != 0 && both.Tuned.Pulse) {
    output |= Option::kPulse;
  }
  std::erase_if(file, [output](const Given& given) { return (given.Setting->Fits & output) == 0; });
}

}  // namespace

std::string Start::SettingsNote() const {
  if (SettingsFile.empty()) {
    return "Settings: none, as no folder for them is known.";
  }
  if (!SettingsError.empty()) {
    return "Settings: " + SettingsFile + " (not used: " + SettingsError + ").";
  }
  return "Settings: " + SettingsFile +
         (SettingsRead ? " (read)." : " (not there; none is needed).");
}

namespace {

bool Accepted(const Options& options) {
  try {
    CheckOptions(options);
    return true;
  } catch (const UsageError&) {
    return false;
  }
}

// What --version and the requests (--level, --pause...) are for: each stands alone on the
// command line.
void StandsAlone(const std::vector<std::string>& args, const Option& action) {
  if (args.size() != 1) {
    throw UsageError(action.Name +
                     std::string(RequestOf(action.Does) != nullptr
                                     ? " asks the tiltkeys that runs, which keeps its own options: "
                                       "give it alone"
                                     : " takes no other option"));
  }
}

// A profile of the file: its name, the windows it is for, and its own settings.
struct FileProfile {
  std::string Name;
  int Number;
  std::vector<WindowPattern> For;
  std::vector<Given> Settings;
};

// Lines of the settings file as settings, each checked on its own; a profile's only the
// game's.
std::vector<Given> FileSettings(const std::vector<SettingsLine>& lines, const std::string& file,
                                ProgramKind program, const ValueCheck& check, bool profile) {
  std::vector<Given> settings;
  for (const SettingsLine& line : lines) {
    const std::string where = Where(file, line.Number);
    std::size_t at = 0;
    std::string value;
    try {
      const Option& option = TakeOne(line.Args, at, program, value);
      if (!option.IsSetting()) {
        throw UsageError(line.Args[0] + " is for the command line, not the settings file");
      }
      if (profile && option.Is != Option::Kind::Tuning) {
        throw UsageError(line.Args[0] +
                         " is the program's, not a game's: give it at the file's top, before "
                         "the first profile");
      }
      if (at + 1 != line.Args.size()) {
        throw UsageError(line.Args[0] + " takes no value");
      }
      settings.push_back({&option, value, where});
    } catch (const UsageError& error) {
      throw UsageError(where + error.what());
    }
  }
  Options scratch;  // each value checked where its line can be named
  ApplyAll(settings, scratch, check);
  return settings;
}

std::vector<FileProfile> FileProfiles(const std::vector<SettingsProfile>& profiles,
                                      const std::string& file, ProgramKind program,
                                      const ValueCheck& check) {
  std::vector<FileProfile> taken;
  for (const SettingsProfile& profile : profiles) {
    FileProfile& one = taken.emplace_back();
    one.Name = profile.Name;
    one.Number = profile.Number;
    for (const std::string& word : profile.For) {
      const std::optional<WindowPattern> pattern = ParseWindowPattern(word);
      if (!pattern) {
        throw UsageError(Where(file, profile.ForNumber) + "'" + word +
                         "' is not class:PATTERN, app:PATTERN or exe:PATTERN");
      }
      one.For.push_back(*pattern);
    }
    one.Settings = FileSettings(profile.Lines, file, program, check, true);
  }
  return taken;
}

// A setting as a line of the file would give it: "--curve 1.8", "--no-pulse".
std::string LineOf(const Given& given) {
  if (!given.On()) {
    return std::string("--no-") + (given.Setting->Name + 2);
  }
  return given.Value.empty() ? given.Setting->Name : given.Setting->Name + (" " + given.Value);
}

// One layer of both: what `upper` leaves of `lower`'s settings, then `upper`'s.
std::vector<Given> Over(std::vector<Given> lower, const std::vector<Given>& upper) {
  DropWhatIsReplaced(lower, upper);
  lower.insert(lower.end(), upper.begin(), upper.end());
  return lower;
}

// The options in force: `lower`'s settings, then `upper`'s over them, each checked; where
// they conflict only with `lower`'s, the message says whose: `whose`.
Options Layered(std::vector<Given> lower, const std::vector<Given>& upper, const ValueCheck& check,
                const std::string& whose) {
  DropWhatIsReplaced(lower, upper);
  Options chosen;
  ApplyAll(lower, chosen, nullptr);
  ApplyAll(upper, chosen, check);
  try {
    CheckOptions(chosen);
  } catch (const UsageError& error) {
    Options alone;  // the upper layer's own conflict needs no word of the lower's
    ApplyAll(upper, alone, nullptr);
    if (lower.empty() || !Accepted(alone)) {
      throw;
    }
    throw UsageError(std::string(error.what()) + " (" + whose + ")");
  }
  return chosen;
}

}  // namespace

Start TakeStart(const std::vector<std::string>& args, ProgramKind program,
                const std::string& defaultFile, const ValueCheck& check) {
  Start start;
  start.SettingsFile = defaultFile;
  bool named = false;
  std::optional<std::string> forced;  // --profile NAME
  // "--" ends the options, as GNU tools have it; tiltkeys takes nothing after them.
  const auto optionsEnd = std::find(args.begin(), args.end(), "--");
  if (optionsEnd != args.end() && optionsEnd + 1 != args.end()) {
    throw UsageError("'" + *(optionsEnd + 1) +
                     "' is not an option, and tiltkeys takes nothing else");
  }
  const std::vector<std::string> options(args.begin(), optionsEnd);
  const bool help = std::any_of(options.begin(), options.end(), [program](const std::string& arg) {
    const Option* action = ActionNamed(program, arg);
    return action != nullptr && action->Does == Action::Help;
  });
  if (help) {
    start.Asked = Action::Help;  // whatever else the command line holds, but for --config
  }
  std::vector<Given> command;
  for (std::size_t at = 0; at < options.size(); ++at) {
    std::string value;
    if (TakeOptionValue(options, at, "--config", "a file", value)) {
      if (value.empty()) {
        throw UsageError("--config needs a file name, not an empty one");
      }
      start.SettingsFile = value;
      named = true;
      continue;
    }
    if (TakeOptionValue(options, at, "--profile", "a profile's name", value)) {
      forced = value;
      continue;
    }
    if (help) {
      continue;
    }
    if (const std::size_t first = at;
        TakeOptionValue(options, at, "--autostart", "on or off", value)) {
      if (value != "on" && value != "off") {
        throw UsageError("--autostart takes on or off, not '" + value + "'");
      }
      if (options.size() != at - first + 1) {
        throw UsageError("--autostart takes no other option");
      }
      start.Asked = Action::Autostart;
      start.AutostartOn = value == "on";
      return start;  // it writes the login's entry, which names no settings
    }
    if (const Option* action = ActionNamed(program, options[at])) {
      start.Asked = action->Does;
      if (RequestOf(start.Asked) != nullptr || start.Asked == Action::Version) {
        StandsAlone(options, *action);
        return start;  // the running program has its settings already
      }
      continue;
    }
    const Option& option = TakeOne(options, at, program, value);
    command.push_back({&option, value, ""});
  }

  std::vector<Given> file;
  std::vector<FileProfile> profiles;
  try {
    std::string text;
    std::string why;
    switch (start.SettingsFile.empty() ? settingsfile::Outcome::Missing
                                       : settingsfile::Read(start.SettingsFile, text, why)) {
      case settingsfile::Outcome::Read: {
        start.SettingsRead = true;
        const SettingsText parsed = ParseSettings(text, start.SettingsFile);
        file = FileSettings(parsed.Top, start.SettingsFile, program, check, false);
        profiles = FileProfiles(parsed.Profiles, start.SettingsFile, program, check);
        break;
      }
      case settingsfile::Outcome::Missing:
        if (named) {
          throw UsageError("--config: there is no file " + start.SettingsFile);
        }
        break;
      case settingsfile::Outcome::NotAFile:
        throw UsageError(start.SettingsFile + ": not a regular file");
      case settingsfile::Outcome::TooLarge:
        throw UsageError(start.SettingsFile + ": larger than 64 KiB");
      case settingsfile::Outcome::Unreadable:
        throw UsageError("cannot read the settings file " + start.SettingsFile + ": " + why);
    }
  } catch (const UsageError& error) {
    if (start.Asked != Action::Help) {
      throw;
    }
    start.SettingsRead = false;
    start.SettingsError = error.what();  // --help answers all the same
  }
  if (start.Asked == Action::Help) {
    return start;
  }

  start.Chosen = Layered(file, command, check, "with the options of " + start.SettingsFile);
  for (const FileProfile& profile : profiles) {
    Profile& taken = start.Profiles.emplace_back();
    taken.Name = profile.Name;
    taken.For = profile.For;
    for (const Given& given : profile.Settings) {
      taken.Sets.push_back(LineOf(given));
    }
    try {
      // The profile over the file's top, to say where they conflict; then the command line
      // over both.
      Layered(file, profile.Settings, nullptr, "with the options of the file's top");
      taken.Chosen =
          Layered(Over(file, profile.Settings), command, check, "with the options of the profile");
    } catch (const UsageError& error) {
      throw UsageError(Where(start.SettingsFile, profile.Number) + "the profile " + profile.Name +
                       ": " + error.what());
    }
  }
  if (forced) {
    const auto named =
        std::find_if(start.Profiles.begin(), start.Profiles.end(),
                     [&](const Profile& profile) { return profile.Name == *forced; });
    if (named == start.Profiles.end()) {
      std::string known;
      for (const Profile& profile : start.Profiles) {
        known += (known.empty() ? "" : ", ") + profile.Name;
      }
      throw UsageError("--profile: there is no profile " + *forced + " in " +
                       (start.SettingsFile.empty() ? "the settings" : start.SettingsFile) +
                       (known.empty() ? " (it has none)" : " (it has " + known + ")"));
    }
    start.Forced = static_cast<std::size_t>(named - start.Profiles.begin()) + 1;
  }
  return start;
}
