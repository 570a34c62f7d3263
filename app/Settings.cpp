#include "app/Settings.h"

#include <algorithm>

#include "app/SettingsFile.h"

namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

bool IsSpace(char c) {
  return c == ' ' || c == '\t' || c == '\r';
}

std::string_view Trimmed(std::string_view text) {
  while (!text.empty() && IsSpace(text.front())) {
    text.remove_prefix(1);
  }
  while (!text.empty() && IsSpace(text.back())) {
    text.remove_suffix(1);
  }
  return text;
}

// Well-formed UTF-8: no stray continuation bytes, no overlong forms, no surrogates, nothing
// beyond U+10FFFF.
bool IsUtf8(std::string_view text) {
  for (std::size_t at = 0; at < text.size();) {
    const auto lead = static_cast<unsigned char>(text[at]);
    std::size_t length = 1;
    unsigned least = 0;
    unsigned code = lead;
    if (lead >= 0xF0 && lead <= 0xF4) {
      length = 4, least = 0x10000, code = lead & 0x07;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
      length = 3, least = 0x800, code = lead & 0x0F;
    } else if (lead >= 0xC2 && lead <= 0xDF) {
      length = 2, least = 0x80, code = lead & 0x1F;
    } else if (lead >= 0x80) {
      return false;
    }
    if (at + length > text.size()) {
      return false;
    }
    for (std::size_t i = 1; i < length; ++i) {
      const auto next = static_cast<unsigned char>(text[at + i]);
      if ((next & 0xC0) != 0x80) {
        return false;
      }
      code = code << 6 | (next & 0x3F);
    }
    if (code < least || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) {
      return false;
    }
    at += length;
  }
  return true;
}

constexpr std::size_t kLongestLine = 1000;

// Characters, not bytes, of UTF-8 text.
std::size_t Characters(std::string_view text) {
  return static_cast<std::size_t>(std::count_if(text.begin(), text.end(), [](char c) {
    return (static_cast<unsigned char>(c) & 0xC0) != 0x80;
  }));
}

// The start of a line too long to echo whole: 40 characters, never half of one.
std::string_view Cut(std::string_view text) {
  std::size_t at = 0;
  for (std::size_t characters = 0; at < text.size() && characters < 40; ++characters) {
    ++at;
    while (at < text.size() && (static_cast<unsigned char>(text[at]) & 0xC0) == 0x80) {
      ++at;
    }
  }
  return text.substr(0, at);
}

// Any C0 control character but the tab, and DEL.
bool IsControl(char c) {
  const auto byte = static_cast<unsigned char>(c);
  return (byte < 0x20 && c != '\t') || byte == 0x7F;
}

std::string ControlName(char c) {
  static constexpr const char* kHex = "0123456789ABCDEF";
  const auto byte = static_cast<unsigned char>(c);
  std::string name = "U+00";
  name += kHex[byte >> 4];
  name += kHex[byte & 0xF];
  return byte == 0 ? name + " (NUL)" : name;
}

// The line before a # that starts it or follows a space or a tab outside quotes, trimmed.
std::string_view WithoutComment(std::string_view line) {
  char quote = 0;
  for (std::size_t at = 0; at < line.size(); ++at) {
    const char c = line[at];
    if (quote != 0) {
      quote = c == quote ? 0 : quote;
    } else if ((c == '"' || c == '\'') && at > 0 && IsSpace(line[at - 1])) {
      quote = c;
    } else if (c == '#' && (at == 0 || IsSpace(line[at - 1]))) {
      return Trimmed(line.substr(0, at));
    }
  }
  return line;
}

// "FILE:LINE: ", before what is wrong with that line.
std::string Where(const std::string& file, int line) {
  return file + ":" + std::to_string(line) + ": ";
}

// The action that `arg` names, of those the program takes; null where it names none.
const Option* ActionNamed(ProgramKind program, const std::string& arg) {
  for (const Option& option : OptionTable()) {
    if (option.Is == Option::Kind::Action && option.Takes(program) &&
        (arg == option.Name || (arg == "-h" && option.Does == Action::Help))) {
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

// Where the command line chooses an output, or turns off the one that the file chose, the
// file's settings that have no meaning for the output that results are dropped: the file gives
// defaults, and the command line overrides it.
void DropWhatTheCommandLineReplaces(std::vector<Given>& file, const std::vector<Given>& command) {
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

std::vector<SettingsLine> ParseSettings(std::string_view text, const std::string& file) {
  // Notepad's "Unicode": its byte order mark, little- or big-endian.
  if (text.substr(0, 2) == "\xFF\xFE" || text.substr(0, 2) == "\xFE\xFF") {
    throw UsageError(file + ": saved as UTF-16: save it as UTF-8");
  }
  if (text.substr(0, kByteOrderMark.size()) == kByteOrderMark) {
    text.remove_prefix(kByteOrderMark.size());
  }
  std::vector<SettingsLine> lines;
  int number = 0;
  while (!text.empty()) {
    ++number;
    const std::size_t end = std::min(text.find('\n'), text.size());
    std::string_view line = Trimmed(text.substr(0, end));
    text.remove_prefix(std::min(end + 1, text.size()));
    const std::string where = Where(file, number);
    if (!IsUtf8(line)) {
      throw UsageError(where + "this line is not UTF-8 text");
    }
    if (Characters(line) > kLongestLine) {
      throw UsageError(where + "this line is longer than " + std::to_string(kLongestLine) +
                       " characters: '" + std::string(Cut(line)) + "...'");
    }
    if (const auto control = std::find_if(line.begin(), line.end(), IsControl);
        control != line.end()) {
      throw UsageError(where + "this line holds a control character, " + ControlName(*control));
    }
    line = WithoutComment(line);
    if (line.empty()) {
      continue;
    }
    const std::size_t space = std::min(line.find_first_of(" \t"), line.size());
    SettingsLine option{number, {std::string(line.substr(0, space))}};
    if (option.Args[0].size() < 3 || option.Args[0].compare(0, 2, "--") != 0) {
      throw UsageError(where + "'" + option.Args[0] +
                       "' is not an option; a line holds one, e.g. --keys wasd");
    }
    std::string_view value = Trimmed(line.substr(space));
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
        value.back() == value.front()) {
      value = value.substr(1, value.size() - 2);  // quoted as on a command line
    }
    if (space != line.size()) {
      option.Args.emplace_back(value);
    }
    lines.push_back(std::move(option));
  }
  return lines;
}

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

// The settings file's lines as settings, each checked on its own.
std::vector<Given> FileSettings(const std::string& text, const std::string& file,
                                ProgramKind program, const ValueCheck& check) {
  std::vector<Given> settings;
  for (const SettingsLine& line : ParseSettings(text, file)) {
    const std::string where = Where(file, line.Number);
    std::size_t at = 0;
    std::string value;
    try {
      const Option& option = TakeOne(line.Args, at, program, value);
      if (option.Is != Option::Kind::Setting) {
        throw UsageError(line.Args[0] + " is for the command line, not the settings file");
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

}  // namespace

Start TakeStart(const std::vector<std::string>& args, ProgramKind program,
                const std::string& defaultFile, const ValueCheck& check) {
  Start start;
  start.SettingsFile = defaultFile;
  bool named = false;
  // "--" ends the options, as GNU tools have it; tiltkeys takes nothing after them.
  const auto optionsEnd = std::find(args.begin(), args.end(), "--");
  if (optionsEnd != args.end() && optionsEnd + 1 != args.end()) {
    throw UsageError("'" + *(optionsEnd + 1) +
                     "' is not an option, and tiltkeys takes nothing else");
  }
  const std::vector<std::string> options(args.begin(), optionsEnd);
  const bool help = std::any_of(options.begin(), options.end(), [](const std::string& arg) {
    return arg == "--help" || arg == "-h";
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
    if (help) {
      continue;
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
  try {
    std::string text;
    std::string why;
    switch (start.SettingsFile.empty() ? settingsfile::Outcome::Missing
                                       : settingsfile::Read(start.SettingsFile, text, why)) {
      case settingsfile::Outcome::Read:
        start.SettingsRead = true;
        file = FileSettings(text, start.SettingsFile, program, check);
        break;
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

  DropWhatTheCommandLineReplaces(file, command);
  ApplyAll(file, start.Chosen, nullptr);
  ApplyAll(command, start.Chosen, check);
  try {
    CheckOptions(start.Chosen);
  } catch (const UsageError& error) {
    Options alone;  // the command line's own conflict needs no word of the file
    ApplyAll(command, alone, nullptr);
    if (file.empty() || !Accepted(alone)) {
      throw;
    }
    throw UsageError(std::string(error.what()) + " (with the options of " + start.SettingsFile +
                     ")");
  }
  return start;
}
