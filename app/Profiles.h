// Profiles: each a set of the game's options (the keys, the stick or the pointer, and their
// tuning) for the windows that it names, chosen as one of them comes in front. A window is
// named by its X11 WM_CLASS (instance or class), its Wayland app_id, or on Windows the file
// name of the process that owns it: class:PATTERN, app:PATTERN, exe:PATTERN, compared in any
// case, * standing for any characters.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/Options.h"
#include "ui/vcl/WidgetSet.h"

struct WindowPattern {
  enum class By { Class, App, Exe };
  By Kind = By::Class;
  std::string Pattern;
};

// "class:SuperTuxKart": its pattern; none for a word of another form, or with no pattern.
std::optional<WindowPattern> ParseWindowPattern(std::string_view word);
std::string PatternText(const WindowPattern& pattern);

bool Matches(const WindowPattern& pattern, const widgetset::FrontWindow& window);

struct Profile {
  std::string Name;
  std::vector<WindowPattern> For;
  Options Chosen;  // the file's top, its own lines over them, then the command line's
  std::vector<std::string> Sets;  // its own lines, as written: "--gamepad", "--curve 1.8"
};

// The first profile that the window matches: its place, 1 for the first; 0 for none, the
// defaults. Our own window picks none either: the caller keeps the profile in use.
std::size_t ProfileFor(const std::vector<Profile>& profiles, const widgetset::FrontWindow& window);

// The window's name for a user: "SuperTuxKart from X11", "unknown (WHY)".
std::string FrontWindowText(const widgetset::FrontWindow& window);
