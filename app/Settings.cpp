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

// "FILE:LINE: ", before what is wrong with that line.
std::string Where(const std::string& file, int line) {
  return file + ":" + std::to_string(line) + ": ";
}

// What answers at once, with the rest of the command line unread; other actions (--list-sensors)
// take every option first.
bool EndsTheReading(const std::string& action) {
  return action == "--help" || action == "--version" || action == "--level";
}

bool IsAction(ProgramKind program, const std::string& arg) {
  for (const Option& option : OptionTable()) {
    if (option.Is == Option::Kind::Action && option.Takes(program) && arg == option.Name) {
      return true;
    }
  }
  return false;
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

}  // namespace

std::vector<SettingsLine> ParseSettings(std::string_view text, const std::string& file) {
  if (text.substr(0, kByteOrderMark.size()) == kByteOrderMark) {
    text.remove_prefix(kByteOrderMark.size());
  }
  std::vector<SettingsLine> lines;
  int number = 0;
  while (!text.empty()) {
    ++number;
    const std::size_t end = std::min(text.find('\n'), text.size());
    const std::string_view line = Trimmed(text.substr(0, end));
    text.remove_prefix(std::min(end + 1, text.size()));
    const std::string where = Where(file, number);
    if (!IsUtf8(line)) {
      throw UsageError(where + "this line is not UTF-8 text");
    }
    if (line.empty() || line.front() == '#') {
      continue;
    }
    const std::size_t space = std::min(line.find_first_of(" \t"), line.size());
    SettingsLine option{number, {std::string(line.substr(0, space))}};
    if (option.Args[0].size() < 3 || option.Args[0].compare(0, 2, "--") != 0) {
      throw UsageError(where + "'" + option.Args[0] +
                       "' is not an option; a line holds one, e.g. --keys wasd");
    }
    std::string_view value = Trimmed(line.substr(space));
    if (value.size() >= 2 && value.front() == '"' && value.back() == '"') {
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
  return "Settings: " + SettingsFile +
         (SettingsRead ? " (read)." : " (not there; none is needed).");
}

Start TakeStart(const std::vector<std::string>& args, ProgramKind program,
                const std::string& defaultFile) {
  Start start;
  start.SettingsFile = defaultFile;
  bool named = false;
  for (std::size_t at = 0; at < args.size(); ++at) {
    if (IsAction(program, args[at])) {
      if (args[at] == "--level") {
        start.Action = args[at];  // the running program has its settings already
        return start;
      }
      if (EndsTheReading(args[at])) {
        break;
      }
    }
    if (std::string file; TakeOptionValue(args, at, "--config", "a file", file)) {
      start.SettingsFile = file;
      named = true;
    }
  }

  std::string text;
  std::string why;
  switch (start.SettingsFile.empty() ? settingsfile::Outcome::Missing
                                     : settingsfile::Read(start.SettingsFile, text, why)) {
    case settingsfile::Outcome::Read:
      start.SettingsRead = true;
      break;
    case settingsfile::Outcome::Missing:
      if (named) {
        throw UsageError("--config: there is no file " + start.SettingsFile);
      }
      break;
    case settingsfile::Outcome::Unreadable:
      throw UsageError("cannot read the settings file " + start.SettingsFile + ": " + why);
  }
  std::string value;
  if (start.SettingsRead) {
    for (const SettingsLine& line : ParseSettings(text, start.SettingsFile)) {
      const std::string where = Where(start.SettingsFile, line.Number);
      std::size_t at = 0;
      try {
        const Option& option = TakeOne(line.Args, at, program, value);
        if (option.Is != Option::Kind::Setting) {
          throw UsageError(line.Args[0] + " is for the command line, not the settings file");
        }
        ApplyOption(option, value, start.Chosen);
      } catch (const UsageError& error) {
        throw UsageError(where + error.what());
      }
      if (at + 1 != line.Args.size()) {
        throw UsageError(where + line.Args[0] + " takes no value");
      }
    }
  }

  for (std::size_t at = 0; at < args.size(); ++at) {
    const Option& option = TakeOne(args, at, program, value);
    if (option.Is == Option::Kind::Action) {
      if (start.Action.empty()) {
        start.Action = option.Name;
      }
      if (EndsTheReading(option.Name)) {
        return start;
      }
      continue;
    }
    ApplyOption(option, value, start.Chosen);
  }
  try {
    CheckOptions(start.Chosen);
  } catch (const UsageError& error) {
    if (!start.SettingsRead) {
      throw;
    }
    throw UsageError(std::string(error.what()) + " (with the options of " + start.SettingsFile +
                     ")");
  }
  return start;
}
