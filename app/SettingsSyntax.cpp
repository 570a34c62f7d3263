#include "app/SettingsSyntax.h"

#include <algorithm>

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

bool IsNameCharacter(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
         c == '_';
}

// The words of a line, split at spaces and tabs.
std::vector<std::string> Words(std::string_view text) {
  std::vector<std::string> words;
  while (true) {
    const std::size_t from = text.find_first_not_of(" \t");
    if (from == std::string_view::npos) {
      return words;
    }
    text.remove_prefix(from);
    const std::size_t end = std::min(text.find_first_of(" \t"), text.size());
    words.emplace_back(text.substr(0, end));
    text.remove_prefix(end);
  }
}

// A profile's line "[NAME]": true with the name; throws where the name is not one.
bool ProfileStart(std::string_view line, const std::string& where, std::string& name) {
  if (line.front() != '[') {
    return false;
  }
  const std::string_view inside = line.substr(1, line.size() - (line.back() == ']' ? 2 : 1));
  if (line.back() != ']' || inside.empty() ||
      !std::all_of(inside.begin(), inside.end(), IsNameCharacter)) {
    throw UsageError(where + "'" + std::string(line) +
                     "' is not a profile's name: [NAME], of letters, digits, - and _");
  }
  name = inside;
  return true;
}

}  // namespace

// "FILE:LINE: ", before what is wrong with that line.
std::string Where(const std::string& file, int line) {
  return file + ":" + std::to_string(line) + ": ";
}

SettingsText ParseSettings(std::string_view text, const std::string& file) {
  // Notepad's "Unicode": its byte order mark, little- or big-endian.
  if (text.substr(0, 2) == "\xFF\xFE" || text.substr(0, 2) == "\xFE\xFF") {
    throw UsageError(file + ": saved as UTF-16: save it as UTF-8");
  }
  if (text.substr(0, kByteOrderMark.size()) == kByteOrderMark) {
    text.remove_prefix(kByteOrderMark.size());
  }
  SettingsText parsed;
  SettingsProfile* profile = nullptr;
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
    if (std::string name; ProfileStart(line, where, name)) {
      for (const SettingsProfile& earlier : parsed.Profiles) {
        if (earlier.Name == name) {
          throw UsageError(where + "the profile " + name +
                           " is here a second time (first at line " +
                           std::to_string(earlier.Number) + ")");
        }
      }
      profile = &parsed.Profiles.emplace_back();
      profile->Name = name;
      profile->Number = number;
      continue;
    }
    if (line.substr(0, 3) == "for" && Trimmed(line.substr(3)).substr(0, 1) == "=") {
      if (profile == nullptr) {
        throw UsageError(where + "a for = line belongs to a profile, after its [NAME]");
      }
      if (profile->ForNumber != 0) {
        throw UsageError(where + "the profile " + profile->Name +
                         " has its for = line already (line " + std::to_string(profile->ForNumber) +
                         ")");
      }
      profile->For = Words(Trimmed(line.substr(3)).substr(1));
      profile->ForNumber = number;
      if (profile->For.empty()) {
        throw UsageError(where +
                         "for = names no window: give class:PATTERN, app:PATTERN or exe:PATTERN");
      }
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
    (profile != nullptr ? profile->Lines : parsed.Top).push_back(std::move(option));
  }
  return parsed;
}
