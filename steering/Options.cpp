/*
 * Parses the steering's command-line options, checks them and lays out their help. A caller offers
 * each argument to ApplySteeringOption, which judges a value on its own and stores it.
 * CheckSteeringOptions belongs after the last argument, because it compares options that may come
 * in any order. Both report a bad option by throwing UsageError. In the stored options a full tilt
 * or pointer speed of 0 means "not given", which is why the parsers refuse 0 for those two.
 */
#include "steering/Options.h"

#include <algorithm>
#include <charconv>
#include <string_view>
#include <utility>

#include "steering/KeyNames.h"

namespace {

constexpr std::int32_t kMostCounts = 32767;  // the widest that any sensor's counts go

// Parses a count from `least` to kMostCounts, or throws a message that quotes the name, the range
// and the value.
std::int32_t Counts(const std::string& name, const std::string& value, std::int32_t least) {
  std::int32_t counts = 0;
  const char* end = value.data() + value.size();
  const auto result = std::from_chars(value.data(), end, counts);
  // The whole value must be used up: from_chars stops quietly at the first character it cannot
  // take, so "20x" would otherwise pass as 20. A number too large for 32 bits arrives as an error
  // code.
  if (value.empty() || result.ec != std::errc() || result.ptr != end || counts < least ||
      counts > kMostCounts) {
    throw UsageError(name + " takes a whole number of counts from " + std::to_string(least) +
                     " to " + std::to_string(kMostCounts) + ", not '" + value + "'");
  }
  return counts;
}

std::int32_t Pixels(const std::string& name, const std::string& value) {
  std::int32_t pixels = 0;
  const char* end = value.data() + value.size();
  const auto result = std::from_chars(value.data(), end, pixels);
  if (value.empty() || result.ec != std::errc() || result.ptr != end || pixels < 1 ||
      pixels > 1000) {
    throw UsageError(name + " takes a whole number of pixels from 1 to 1000, not '" + value + "'");
  }
  return pixels;
}

// Turns the value of --keys into virtual-key codes. The two set names are matched exactly, in
// lower case, while single key names go through FindKeyName, which ignores case.
KeySet Keys(const std::string& value) {
  if (value == "arrows") {
    return {};
  }
  if (value == "wasd") {
    // A letter's virtual-key code is its capital's character code.
    return {'A', 'D', 'W', 'S'};
  }
  const KeyName* keys[4] = {};
  std::size_t from = 0;
  for (int i = 0; i < 4; ++i) {
    const std::size_t comma = value.find(',', from);
    // A comma must follow each of the first three names and not the fourth. "a,d,w" fails at the
    // third name, which has no comma, and "a,d,w,s,x" at the fourth, which has one.
    if ((comma == std::string::npos) != (i == 3)) {
      throw UsageError("--keys takes arrows, wasd or four key names, left,right,up,down; not '" +
                       value + "'");
    }
    const std::string name = value.substr(from, comma == std::string::npos ? comma : comma - from);
    keys[i] = FindKeyName(name);
    if (keys[i] == nullptr) {
      throw UsageError("--keys: no key is named '" + name +
                       "' (a to z, 0 to 9, left, right, up, down, kp4, kp6, kp8, kp2, space)");
    }
    // Compares table rows, not spellings, so "a,A,w,s" is caught as a repeat too.
    for (int j = 0; j < i; ++j) {
      if (keys[j] == keys[i]) {
        throw UsageError("--keys: '" + name + "' is given twice");
      }
    }
    from = comma + 1;
  }
  return {keys[0]->VirtualKey, keys[1]->VirtualKey, keys[2]->VirtualKey, keys[3]->VirtualKey};
}

}  // namespace

const char kSteeringUsage[] =
    "[--keys arrows|wasd|L,R,U,D] [--dead-zone N] [--hysteresis H] [--pulse] [--full-tilt M] "
    "[--mouse [--mouse-speed P]] [--scan-codes]";

namespace {

constexpr OptionHelp kHelp[] = {
    {"--keys SET",
     "the keys to press: arrows (the default), wasd, or four key names for left, right, up and "
     "down, e.g. a,d,w,s; names: a to z, 0 to 9, left, right, up, down, kp4, kp6, kp8, kp2 (the "
     "numeric keypad), space"},
    {"--dead-zone N",
     "hold a key only beyond N counts of tilt (default 20; a count is a quarter of a degree on "
     "convertibles' and tablets' sensors)"},
    {"--hysteresis H",
     "a key that is down stays down until the tilt is back H counts inside the dead zone's edge, "
     "so that a tilt resting at the edge does not stutter (0 to the dead zone; default 0)"},
    {"--pulse",
     "proportional steering: beyond the dead zone the key is down on a share of the ticks that "
     "grows with the tilt, and released between"},
    {"--full-tilt M",
     "the tilt at which --pulse holds the key down on every tick, and the stick or the pointer's "
     "speed is full (default 4 times the dead zone)"},
    {"--mouse",
     "move the pointer instead of pressing keys, in the direction of the tilt, the faster the "
     "more it is tilted past the dead zone: for a marble game (Neverball with the mouse) or a "
     "map"},
    {"--mouse-speed P",
     "with --mouse, the pixels a tick at the full tilt (1 to 1000; default 48, which crosses a "
     "1920-pixel screen in 2 s)"},
};

}  // namespace

// The header's extern declaration gives this constant external linkage; without it a const at
// namespace scope would be private to this file.
const std::span<const OptionHelp> kSteeringHelp(kHelp);

// Builds each option's lines in turn. The first starts with the option's name and the later ones
// are empty, so the same padding step aligns them all at `column`.
std::string HelpColumns(std::span<const OptionHelp> options, std::size_t column,
                        std::size_t width) {
  std::string help;
  for (const OptionHelp& option : options) {
    std::string line = std::string("  ") + option.Option;
    std::string_view text = option.Text;
    while (!text.empty()) {
      // Pads up to the column, or by one space if the name already reaches it. With column 24, "
      // --keys SET" is 12 characters long and gets 12 spaces.
      line.append(line.size() < column ? column - line.size() : 1, ' ');
      std::size_t fits = width > line.size() ? width - line.size() : 1;
      if (text.size() > fits) {
        // The search includes the position just past the room, so a word that ends exactly at the
        // width stays on the line: with room for 11, "hello world foo" breaks after "world".
        const std::size_t space = text.rfind(' ', fits);
        // A first word too long for the room is not split: it runs past the width to the next
        // space, or to the end of the text.
        fits = space != std::string_view::npos && space > 0 ? space : text.find(' ');
      }
      line += text.substr(0, fits);
      // `fits` may be npos here, when the last word is too long. substr accepts that, but
      // remove_prefix must not go past the end.
      text.remove_prefix(std::min(text.size(), fits));
      while (!text.empty() && text.front() == ' ') {
        text.remove_prefix(1);
      }
      help += line + "\n";
      line.clear();
    }
  }
  return help;
}

std::string HelpLines(std::span<const OptionHelp> options) {
  std::string help;
  for (const OptionHelp& option : options) {
    help += std::string(option.Option) + ": " + option.Text + "\n";
  }
  return help;
}

// The next argument is taken as the value whatever it looks like, so "--keys --pulse" yields
// "--pulse". "--keys=" yields an empty value, which is left for the caller's parser to refuse.
bool TakeOptionValue(const std::vector<std::string>& args, std::size_t& at, const std::string& name,
                     const std::string& needs, std::string& value) {
  const std::string& arg = args[at];
  if (arg == name) {
    if (at + 1 == args.size()) {
      throw UsageError(name + " needs " + needs);
    }
    value = args[++at];
    return true;
  }
  // Requiring '=' right after the name keeps "--mouse-speed" from matching a shorter name that it
  // begins with.
  if (arg.size() > name.size() && arg.compare(0, name.size(), name) == 0 &&
      arg[name.size()] == '=') {
    value = arg.substr(name.size() + 1);
    return true;
  }
  return false;
}

// A repeated option overwrites the earlier value, so the last one counts.
bool ApplySteeringOption(const std::vector<std::string>& args, std::size_t& at,
                         SteeringOptions& options) {
  std::string value;
  if (TakeOptionValue(args, at, "--keys", "a value", value)) {
    options.Keys = Keys(value);
    options.KeysGiven = true;
  } else if (TakeOptionValue(args, at, "--dead-zone", "a value", value)) {
    options.DeadZone = Counts("--dead-zone", value, 0);
  } else if (TakeOptionValue(args, at, "--hysteresis", "a value", value)) {
    options.Hysteresis = Counts("--hysteresis", value, 0);
  } else if (TakeOptionValue(args, at, "--full-tilt", "a value", value)) {
    // At least 1, since a stored 0 selects the default of 4 times the dead zone.
    options.FullTilt = Counts("--full-tilt", value, 1);
  } else if (TakeOptionValue(args, at, "--mouse-speed", "a value", value)) {
    options.MouseSpeed = Pixels("--mouse-speed", value);
  } else if (args[at] == "--pulse") {
    options.Pulse = true;
  } else if (args[at] == "--mouse") {
    options.Mouse = true;
  } else if (args[at] == "--gamepad") {
    options.Gamepad = true;
  } else if (args[at] == "--scan-codes") {
    options.ScanCodes = true;
  } else {
    return false;
  }
  return true;
}

// Expects every argument to have been applied already; it changes nothing and throws at the first
// conflict.
void CheckSteeringOptions(const SteeringOptions& options) {
  if (options.Hysteresis > options.DeadZone) {
    throw UsageError("--hysteresis " + std::to_string(options.Hysteresis) +
                     " is wider than the dead zone, " + std::to_string(options.DeadZone));
  }
  if (options.Gamepad && options.Mouse) {
    throw UsageError("--gamepad and --mouse each replace the keys: give one of them");
  }
  if (options.Gamepad || options.Mouse) {
    const std::string name = options.Gamepad ? "--gamepad" : "--mouse";
    // KeysGiven is tested rather than the keys themselves, so that "--keys arrows" is refused here
    // although it equals the default.
    for (const auto& [given, other] :
         {std::pair{options.KeysGiven, "--keys"}, std::pair{options.Pulse, "--pulse"},
          std::pair{options.ScanCodes, "--scan-codes"}}) {
      if (given) {
        throw UsageError(name + " replaces the keys: it does not go with " + other);
      }
    }
  }
  if (options.MouseSpeed != 0 && !options.Mouse) {
    throw UsageError("--mouse-speed is for --mouse");
  }
  if (options.FullTilt != 0 && !options.Pulse && !options.Gamepad && !options.Mouse) {
    throw UsageError("--full-tilt is for --pulse, --gamepad or --mouse");
  }
  // Only a tilt that was given is compared: with a dead zone of 20, 20 is refused and 21 accepted.
  if (options.FullTilt != 0 && options.FullTilt <= options.DeadZone) {
    throw UsageError("--full-tilt " + std::to_string(options.FullTilt) +
                     " is not beyond the dead zone, " + std::to_string(options.DeadZone));
  }
}
