/*
 * Turns the settings file and the command line into one set of options, and reports which action
 * was asked for and whether the file was read. TakeStart goes over the command line twice: first
 * to find --config or an action that cuts the reading short, then, once the file's options are
 * applied, for the options themselves. ParseSettings cuts the file into numbered argument lists,
 * so that both sources go through ApplyOne. Bad input leaves as a UsageError, and `steering` may
 * by then hold some of the options.
 */
#include "app/Startup.h"

#include <algorithm>

#include "platform/SettingsFile.h"

namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

// The carriage return counts as space, so a line that ends in CR LF loses it when trimmed.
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
    // `least` is the smallest code that needs this many bytes; a smaller result is an overlong
    // form. E0 80 80 decodes to 0, below 0x800, and is refused.
    unsigned least = 0;
    unsigned code = lead;
    if (lead >= 0xF0 && lead <= 0xF4) {
      length = 4, least = 0x10000, code = lead & 0x07;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
      length = 3, least = 0x800, code = lead & 0x0F;
    } else if (lead >= 0xC2 && lead <= 0xDF) {
      length = 2, least = 0x80, code = lead & 0x1F;
    } else if (lead >= 0x80) {
      // Takes in the continuation bytes 80 to BF, C0 and C1, which could only begin overlong
      // forms, and F5 upwards, which would pass U+10FFFF.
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
      // Each continuation byte adds six bits: E2 82 AC starts as 2, becomes 0x82 and then 0x20AC.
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

bool IsAction(std::span<const std::string_view> actions, const std::string& arg) {
  return std::find(actions.begin(), actions.end(), arg) != actions.end();
}

// What answers at once, with the rest of the command line unread; other actions (--list-sensors)
// take every option first.
bool EndsTheReading(const std::string& action) {
  return action == "--help" || action == "--version" || action == "--level";
}

// One option, with its value if it takes one; throws UsageError for anything else.
void ApplyOne(const std::vector<std::string>& args, std::size_t& at, SteeringOptions& steering,
              const PlatformOptions& platform) {
  // The platform is asked only about what steering does not know. Both have to leave `at` in place
  // when they decline, as the message names args[at].
  if (!ApplySteeringOption(args, at, steering) && !platform(args, at)) {
    throw UsageError("unknown option '" + args[at] + "'");
  }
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
    // Steps over the newline too; the cap is for a last line without one, where end + 1 would lie
    // past the text.
    text.remove_prefix(std::min(end + 1, text.size()));
    const std::string where = Where(file, number);
    // Checked before comments are skipped, so a comment that is not UTF-8 is refused as well.
    if (!IsUtf8(line)) {
      throw UsageError(where + "this line is not UTF-8 text");
    }
    if (line.empty() || line.front() == '#') {
      continue;
    }
    // "--keys wasd" splits at 6 into "--keys" and "wasd"; without a space the whole line is the
    // option and the value stays empty.
    const std::size_t space = std::min(line.find_first_of(" \t"), line.size());
    SettingsLine option{number, {std::string(line.substr(0, space))}};
    if (option.Args[0].size() < 3 || option.Args[0].compare(0, 2, "--") != 0) {
      throw UsageError(where + "'" + option.Args[0] +
                       "' is not an option; a line holds one, e.g. --keys wasd");
    }
    std::string_view value = Trimmed(line.substr(space));
    // Two characters at least, so a lone quote stays as it is. A pair with nothing between gives
    // an empty value, which is still added below as a second argument.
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

Start TakeStart(const std::vector<std::string>& args, std::span<const std::string_view> actions,
                SteeringOptions& steering, const PlatformOptions& platform) {
  Start start;
  start.SettingsFile = settingsfile::DefaultPath();
  bool named = false;
  for (std::size_t at = 0; at < args.size(); ++at) {
    if (IsAction(actions, args[at])) {
      if (args[at] == "--level") {
        // Returns before the settings file is looked at, so a broken file cannot stop this
        // request.
        start.Action = args[at];  // the running program has its settings already
        return start;
      }
      if (EndsTheReading(args[at])) {
        // Ends only this search: a --config after --help is not seen, but the file is still read
        // below, so that SettingsNote can tell whether it was there.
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
  // An empty path counts as missing without a call to Read.
  switch (start.SettingsFile.empty() ? settingsfile::Outcome::Missing
                                     : settingsfile::Read(start.SettingsFile, text, why)) {
    case settingsfile::Outcome::Read:
      start.SettingsRead = true;
      break;
    case settingsfile::Outcome::Missing:
      // A file that is not there is an error only when --config named it; the default one may be
      // absent.
      if (named) {
        throw UsageError("--config: there is no file " + start.SettingsFile);
      }
      break;
    case settingsfile::Outcome::Unreadable:
      throw UsageError("cannot read the settings file " + start.SettingsFile + ": " + why);
  }
  // The file's options are applied before the command line's, so the command line has the last
  // word on `steering`.
  if (start.SettingsRead) {
    for (const SettingsLine& line : ParseSettings(text, start.SettingsFile)) {
      const std::string where = Where(start.SettingsFile, line.Number);
      const std::string& option = line.Args[0];
      if (IsAction(actions, option) || option == "--config" ||
          option.compare(0, 9, "--config=") == 0) {
        throw UsageError(where + option + " is for the command line, not the settings file");
      }
      std::size_t at = 0;
      try {
        ApplyOne(line.Args, at, steering, platform);
      } catch (const UsageError& error) {
        throw UsageError(where + error.what());
      }
      // An option that takes its value leaves `at` on it: 1 + 1 matches the two arguments. One
      // that takes none leaves `at` at 0, and a value beside it is refused here.
      if (at + 1 != line.Args.size()) {
        throw UsageError(where + option + " takes no value");
      }
    }
  }

  for (std::size_t at = 0; at < args.size(); ++at) {
    if (IsAction(actions, args[at])) {
      // The first action named is kept.
      if (start.Action.empty()) {
        start.Action = args[at];
      }
      if (EndsTheReading(args[at])) {
        // Leaves before the options are checked together, so options that clash do not keep the
        // help from showing.
        return start;
      }
      continue;
    }
    if (std::string file; TakeOptionValue(args, at, "--config", "a file", file)) {
      // Already used by the first pass; taken again here so that ApplyOne does not meet it as an
      // unknown option.
      continue;
    }
    ApplyOne(args, at, steering, platform);
  }
  try {
    // Checked once both sources are in, since an option from one may clash with an option from the
    // other. The message then names the file, as the cause may not be on the command line.
    CheckSteeringOptions(steering);
  } catch (const UsageError& error) {
    if (!start.SettingsRead) {
      throw;
    }
    throw UsageError(std::string(error.what()) + " (with the options of " + start.SettingsFile +
                     ")");
  }
  return start;
}
