/*
 * Picks the profile for the window in front, and turns window patterns from text and back.
 * ParseWindowPattern and PatternText read one prefix table, so a parsed pattern is written back
 * exactly as it was given. ProfileFor tries the patterns through Matches, which checks where the
 * window's name came from before Glob compares it.
 */
#include "app/Profiles.h"

namespace {

// ASCII letters only, whatever the locale: other bytes, such as UTF-8 accented letters, must match
// exactly.
char Lower(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// A glob with * alone, in any case: the usual walk that remembers the last star and backs up
// to it, linear in the text for each star.
bool Glob(std::string_view pattern, std::string_view text) {
  std::size_t p = 0;
  std::size_t t = 0;
  std::size_t star = std::string_view::npos;
  std::size_t resume = 0;
  while (t < text.size()) {
    if (p < pattern.size() && pattern[p] == '*') {
      star = p++;
      resume = t;
    } else if (p < pattern.size() && Lower(pattern[p]) == Lower(text[t])) {
      ++p;
      ++t;
    } else if (star != std::string_view::npos) {
      // The last star takes in one more character and the rest is tried again: "*kart" on "kakart"
      // fails at "r", then resume goes from 0 to 1 to 2, where "kart" fits.
      p = star + 1;
      t = ++resume;
    } else {
      return false;
    }
  }
  // Stars left over stand for nothing, so "kart*" matches "kart".
  while (p < pattern.size() && pattern[p] == '*') {
    ++p;
  }
  return p == pattern.size();
}

constexpr struct {
  WindowPattern::By Kind;
  std::string_view Prefix;
} kPrefixes[] = {
    {WindowPattern::By::Class, "class:"},
    {WindowPattern::By::App, "app:"},
    {WindowPattern::By::Exe, "exe:"},
};

}  // namespace

std::optional<WindowPattern> ParseWindowPattern(std::string_view word) {
  for (const auto& [kind, prefix] : kPrefixes) {
    // The prefix is compared in its exact case, and "exe:" alone gives none.
    if (word.size() > prefix.size() && word.substr(0, prefix.size()) == prefix) {
      return WindowPattern{kind, std::string(word.substr(prefix.size()))};
    }
  }
  return std::nullopt;
}

std::string PatternText(const WindowPattern& pattern) {
  for (const auto& [kind, prefix] : kPrefixes) {
    if (kind == pattern.Kind) {
      return std::string(prefix) + pattern.Pattern;
    }
  }
  return pattern.Pattern;
}

bool Matches(const WindowPattern& pattern, const widgetset::FrontWindow& window) {
  using Source = widgetset::FrontWindow::Source;
  switch (pattern.Kind) {
    case WindowPattern::By::Class:
      return window.From == Source::X11 &&
             (Glob(pattern.Pattern, window.Class) || Glob(pattern.Pattern, window.Instance));
    case WindowPattern::By::App:
      return window.From == Source::Wayland && Glob(pattern.Pattern, window.Class);
    case WindowPattern::By::Exe:
      return window.From == Source::Windows && Glob(pattern.Pattern, window.Class);
  }
  return false;
}

std::size_t ProfileFor(const std::vector<Profile>& profiles, const widgetset::FrontWindow& window) {
  if (window.Ours) {
    return 0;
  }
  for (std::size_t at = 0; at < profiles.size(); ++at) {
    // The profiles' order decides: an early "class:*" hides later class patterns.
    for (const WindowPattern& pattern : profiles[at].For) {
      if (Matches(pattern, window)) {
        // Program indexes its outputs and views by this place, with the defaults' at 0.
        return at + 1;
      }
    }
  }
  return 0;
}

std::string FrontWindowText(const widgetset::FrontWindow& window) {
  using Source = widgetset::FrontWindow::Source;
  switch (window.From) {
    case Source::X11:
      return window.Class + " from X11";
    case Source::Wayland:
      return window.Class + " from Wayland";
    case Source::Windows:
      return window.Class + " from Windows";
    case Source::Unknown:
      break;
  }
  return "unknown (" + window.Why + ")";
}
