/*
 * Holds the table of options and turns arguments into an Options value by it. FindOption matches
 * an argument to a row and gets its value, ApplyOption runs the row's Apply and notes in
 * Options::Given that the option was given, and CheckOptions then judges the combination. A row's
 * place in the table is also its bit in Given, so rows are passed by reference into the table, not
 * as copies. Bad input leaves by a UsageError that names the option. The checks between options
 * need the final values, so CheckOptions comes after the last ApplyOption.
 */
#include "app/Options.h"

#include <algorithm>
#include <charconv>
#include <string_view>
#include <utility>

namespace {

constexpr std::int32_t kMostCounts = 32767;  // the widest that any sensor's counts go
constexpr const char* kMatrixForm = "\"a, b, c; d, e, f; g, h, i\"";
// What the options of the keys say beside another output.
constexpr const char* kReplacesTheKeys = "%o replaces the keys: it does not go with %n";

// A whole number from `least` to `most`, for "NAME takes a WHAT from LEAST to MOST".
std::int32_t Whole(const std::string& name, const std::string& value, const char* what,
                   std::int32_t least, std::int32_t most) {
  std::int32_t number = 0;
  const char* end = value.data() + value.size();
  const auto result = std::from_chars(value.data(), end, number);
  // from_chars skips no leading space and takes no plus sign, and a number too large for 32 bits
  // sets ec, so it is refused rather than wrapped. The test of ptr refuses a tail, as in "20x". A
  // minus sign does parse; the lower bound is what turns "-5" away.
  if (value.empty() || result.ec != std::errc() || result.ptr != end || number < least ||
      number > most) {
    // For --rate 5 this reads: "--rate takes a rate in hertz from 10 to 200, not '5'".
    throw UsageError(name + " takes " + what + " from " + std::to_string(least) + " to " +
                     std::to_string(most) + ", not '" + value + "'");
  }
  return number;
}

// The lower bound is the caller's: 0 for the dead zone and the hysteresis, but 1 for the full
// tilt, because CheckOptions reads a FullTilt of 0 as not set.
std::int32_t Counts(const std::string& name, const std::string& value, std::int32_t least) {
  return Whole(name, value, "a whole number of counts", least, kMostCounts);
}

std::int32_t Pixels(const std::string& name, const std::string& value) {
  return Whole(name, value, "a whole number of pixels", 1, 1000);
}

std::int32_t Percent(const std::string& name, const std::string& value, std::int32_t least,
                     std::int32_t most) {
  return Whole(name, value, "a whole percentage", least, most);
}

// 0.2 to 5.0 with at most one decimal, in tenths: "2", "2.5", "0.5".
std::int32_t CurveTenths(const std::string& value) {
  const auto digit = [](char c) { return c >= '0' && c <= '9'; };
  // The value is matched by its shape and kept as a whole number of tenths, so no decimal parser
  // or rounding comes in: "2.5" gives 2 * 10 + 5 = 25, and "2" gives 20. The -1 stays for a text
  // of another shape, such as "10" or "2.50", and falls below the lower bound with "0.1", so one
  // test refuses them all.
  std::int32_t tenths = -1;
  if (value.size() == 1 && digit(value[0])) {
    tenths = (value[0] - '0') * 10;
  } else if (value.size() == 3 && digit(value[0]) && value[1] == '.' && digit(value[2])) {
    tenths = (value[0] - '0') * 10 + (value[2] - '0');
  }
  if (tenths < 2 || tenths > 50) {
    throw UsageError("--curve takes a number from 0.2 to 5.0 with at most one decimal, not '" +
                     value + "'");
  }
  return tenths;
}

// Gives 0 to 3 quarter turns, or the marker kFollowScreen for auto. The text must equal one of the
// four numbers as to_string writes them: "270" gives 3, while "090" and "360" are refused.
int QuarterTurns(const std::string& value) {
  if (value == "auto") {
    return Options::kFollowScreen;
  }
  for (int turns = 0; turns < 4; ++turns) {
    if (value == std::to_string(90 * turns)) {
      return turns;
    }
  }
  throw UsageError("--rotate takes auto, or 0, 90, 180 or 270 degrees, not '" + value + "'");
}

// The three words are matched exactly, in lower case; there is no folding of case as Keys does.
Axes SteeredAxes(const std::string& value) {
  if (value == "both") {
    return Axes::Both;
  }
  if (value == "horizontal") {
    return Axes::Horizontal;
  }
  if (value == "vertical") {
    return Axes::Vertical;
  }
  throw UsageError("--axes takes both, horizontal or vertical, not '" + value + "'");
}

// In any case, with spaces around the names: "WASD", "Arrows", "a, d, w, s".
KeySet Keys(const std::string& given) {
  // Spaces and tabs are dropped wherever they stand and capitals are folded before anything is
  // compared, so the tests below need one spelling each. The messages about the form quote
  // `given`, the text as the user wrote it.
  std::string value;
  for (const char c : given) {
    if (c != ' ' && c != '\t') {
      value += c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
    }
  }
  if (value == "arrows") {
    // This relies on a default KeySet being the arrows; a change of that default would change what
    // "arrows" means here.
    return {};
  }
  if (value == "wasd") {
    return {Key::A, Key::D, Key::W, Key::S};
  }
  // Filled in the order left, right, up, down, the order in which KeySet takes them; wasd above is
  // therefore A, D, W, S.
  Key keys[4] = {};
  std::size_t from = 0;
  for (int i = 0; i < 4; ++i) {
    const std::size_t comma = value.find(',', from);
    // The first three names must end at a comma and the fourth must not. "a,d,w" fails at i = 2,
    // where no comma is found, and "a,d,w,s,x" fails at i = 3, where one still is. An empty name,
    // as in "a,,w,s", passes here and goes on to FindKey.
    if ((comma == std::string::npos) != (i == 3)) {
      throw UsageError("--keys takes arrows, wasd or four key names, left,right,up,down; not '" +
                       given + "'");
    }
    // Without a comma the count is npos, which takes the rest of the text.
    const std::string name = value.substr(from, comma == std::string::npos ? comma : comma - from);
    const std::optional<Key> key = FindKey(name);
    if (!key) {
      throw UsageError("--keys: no key is named '" + name +
                       "' (a to z, 0 to 9, left, right, up, down, kp4, kp6, kp8, kp2, space)");
    }
    keys[i] = *key;
    // Keys are compared rather than names. One key for two directions could not tell them apart.
    for (int j = 0; j < i; ++j) {
      if (keys[j] == keys[i]) {
        throw UsageError("--keys: '" + name + "' is given twice");
      }
    }
    // After the fourth name comma is npos and this wraps to 0, which is not used, as the loop ends
    // there.
    from = comma + 1;
  }
  return {keys[0], keys[1], keys[2], keys[3]};
}

// The Windows program refuses --mount-matrix before it takes a value, so its exe carries no
// parser of decimal numbers (some 45 KB).
#ifdef _WIN32
constexpr void (*ApplyMountMatrix)(Options&, const std::string&) = nullptr;
#else
// Parses the matrix, then refuses one that cannot be inverted. The options are written after both
// checks, so a refused value leaves the earlier matrix in place.
void ApplyMountMatrix(Options& options, const std::string& value) {
  Matrix matrix{};
  if (!ParseMountMatrix(value, matrix)) {
    throw UsageError("--mount-matrix '" + value + "' is not a 3 × 3 matrix, " + kMatrixForm);
  }
  const auto& m = matrix;
  // Expanded along the first row, with the nine numbers stored row by row: m[0] to m[2] are the
  // first row and m[3] to m[5] the second. "1, 0, 0; 0, 1, 0; 0, 0, 1" gives 1; with the last row
  // all zeros it gives 0, as the chip's readings would then be flattened into a plane.
  const double determinant = m[0] * (m[4] * m[8] - m[5] * m[7]) -
                             m[1] * (m[3] * m[8] - m[5] * m[6]) +
                             m[2] * (m[3] * m[7] - m[4] * m[6]);
  if (determinant == 0) {
    throw UsageError("--mount-matrix '" + value +
                     "' is singular (its determinant is 0): it would lose a direction of the "
                     "chip's");
  }
  options.MountMatrix = matrix;
}
#endif

using Kind = Option::Kind;
constexpr int kWindows = Option::kWindows;
constexpr int kLinux = Option::kLinux;
constexpr int kBoth = Option::kBoth;

// clang-format off
constexpr Option kOptions[] = {
    {"--keys", "SET", "a set of keys", Kind::Tuning, kBoth, "[--keys arrows|wasd|L,R,U,D]",
     "the keys to press: arrows (the default), wasd, or four key names for left, right, up and "
     "down, e.g. a,d,w,s; names: a to z, 0 to 9, left, right, up, down, kp4, kp6, kp8, kp2 (the "
     "numeric keypad), space", nullptr, nullptr,
     [](Options& o, const std::string& v) { o.Tuned.Keys = Keys(v); }, Option::kKeys,
     kReplacesTheKeys, Option::kKeys},
    {"--dead-zone", "N", "a number of counts", Kind::Tuning, kBoth, "[--dead-zone N]",
     "hold a key only beyond N counts of tilt (default 20; a count is a quarter of a degree on "
     "convertibles' and tablets' sensors)", nullptr, nullptr,
     [](Options& o, const std::string& v) { o.Tuned.DeadZone = Counts("--dead-zone", v, 0); }},
    {"--hysteresis", "H", "a number of counts", Kind::Tuning, kBoth, "[--hysteresis H]",
     "a key that is down stays down until the tilt is back H counts inside the dead zone's edge; "
     "a tilt resting at the edge then does not stutter (0 to the dead zone; default 0)",
     nullptr, nullptr,
     [](Options& o, const std::string& v) { o.Tuned.Hysteresis = Counts("--hysteresis", v, 0); },
     Option::kKeys, "%o has no edge to stutter at: %n is for the keys"},
    {"--pulse", nullptr, nullptr, Kind::Tuning, kBoth, "[--pulse]",
     "proportional steering: beyond the dead zone the key is down on a share of the ticks that "
     "grows with the tilt, and released between", nullptr, nullptr,
     [](Options& o, const std::string& v) { o.Tuned.Pulse = v != Option::kOff; }, Option::kKeys,
     kReplacesTheKeys, Option::kKeys},
    {"--full-tilt", "M", "a number of counts", Kind::Tuning, kBoth, "[--full-tilt M]",
     "the tilt at which --pulse holds the key down on every tick, and the stick or the pointer's "
     "speed is full (default 4 times the dead zone)", nullptr, nullptr,
     [](Options& o, const std::string& v) { o.Tuned.FullTilt = Counts("--full-tilt", v, 1); },
     Option::kPulse | Option::kAnalog, "%n is for --pulse, --gamepad or --mouse"},
    {"--mouse", nullptr, nullptr, Kind::Tuning, kBoth, "[--mouse [--mouse-speed P]]",
     "move the pointer instead of pressing keys; in the direction of the tilt, the faster the "
     "more it is tilted past the dead zone: for a marble game (Neverball with the mouse) or a "
     "map", nullptr, nullptr,
     [](Options& o, const std::string& v) { o.Mouse = v != Option::kOff; }, Option::kMouse,
     nullptr, Option::kMouse},
    {"--mouse-speed", "P", "a number of pixels", Kind::Tuning, kBoth, "",
     "with --mouse, the pixels in 50 ms at the full tilt (1 to 1000; default 48, which crosses a "
     "1920-pixel screen in 2 s before the system's pointer acceleration)", nullptr, nullptr,
     [](Options& o, const std::string& v) { o.Tuned.MouseSpeed = Pixels("--mouse-speed", v); },
     Option::kMouse, "%n is for --mouse"},
    {"--scan-codes", nullptr, nullptr, Kind::Tuning, kWindows, "[--scan-codes]",
     "every key event also carries the key's scan code, for games that read the keyboard by "
     "scan code (DirectInput, raw input)", nullptr,
     "--scan-codes is for the Windows program: on Linux, uinput and XTest always carry the "
     "keys' codes",
     [](Options& o, const std::string& v) { o.ScanCodes = v != Option::kOff; }, Option::kKeys,
     kReplacesTheKeys},
    {"--gamepad", nullptr, nullptr, Kind::Tuning, kLinux, "[--gamepad]",
     "a virtual gamepad instead of the keys: its left stick follows the tilt, in proportion past "
     "the dead zone, full at the full tilt; for games that read a stick, e.g. Neverball, "
     "SuperTuxKart, Extreme Tux Racer", nullptr,
     "--gamepad: a virtual gamepad needs the native Linux program; Windows has no gamepad "
     "without a driver of its own that XInput or DirectInput games would see (--mouse works "
     "here)",
     [](Options& o, const std::string& v) { o.Gamepad = v != Option::kOff; }, Option::kGamepad,
     nullptr, Option::kGamepad},
    {"--stick-floor", "PERCENT", "a percentage", Kind::Tuning, kBoth, "[--stick-floor PERCENT]",
     "the anti-dead-zone: just past the dead zone, the stick (or the pointer's speed) starts at "
     "PERCENT of full rather than at 0, so that a game's own dead zone does not swallow the "
     "first part of a tilt (0 to 90; default 0)", nullptr, nullptr,
     [](Options& o, const std::string& v) { o.Tuned.StickFloor = Percent("--stick-floor", v, 0, 90); },
     Option::kAnalog, "%n is for --gamepad or --mouse, where the stick or the pointer's speed starts "
     "from it past the dead zone"},
    {"--curve", "C", "a number", Kind::Tuning, kBoth, "[--curve C]",
     "the response past the dead zone: the share of the way to the full tilt raised to the "
     "power C, 0.2 to 5.0 with one decimal (default 1.0, in proportion); 2.0 is finer near the "
     "centre, 0.5 quicker off it; for the stick, the pointer and --pulse", nullptr, nullptr,
     [](Options& o, const std::string& v) { o.Tuned.Curve = CurveTenths(v); },
     Option::kPulse | Option::kAnalog,
     "%n is for --gamepad, --mouse or --pulse: held keys have no response to shape"},
    {"--horizontal-speed", "PERCENT", "a percentage", Kind::Tuning, kBoth, "[--horizontal-speed PERCENT]",
     "scale the stick's or the pointer's left and right by PERCENT (1 to 400; default 100); "
     "the stick stops at full", nullptr, nullptr,
     [](Options& o, const std::string& v) {
       // The least is 1, so this option cannot silence the axis by scaling it to 0; leaving an
       // axis out is what --axes does.
       o.Tuned.HorizontalSpeed = Percent("--horizontal-speed", v, 1, 400);
     }, Option::kAnalog, "%n is for --gamepad or --mouse"},
    {"--vertical-speed", "PERCENT", "a percentage", Kind::Tuning, kBoth, "[--vertical-speed PERCENT]",
     "the same for up and down (150 where tilting towards and away is harder than rolling)", nullptr, nullptr,
     [](Options& o, const std::string& v) {
       o.Tuned.VerticalSpeed = Percent("--vertical-speed", v, 1, 400);
     }, Option::kAnalog, "%n is for --gamepad or --mouse"},
    {"--axes", "both|horizontal|vertical", "both, horizontal or vertical", Kind::Tuning, kBoth,
     "[--axes both|horizontal|vertical]",
     "the axes that steer (default both): with horizontal, only rolling left and right steers, "
     "as drivers want, and the other axis sends nothing at all, no key, no stick, no pointer",
     nullptr, nullptr,
     [](Options& o, const std::string& v) { o.Tuned.Steered = SteeredAxes(v); }},
    {"--rotate", "auto|DEGREES", "auto, 0, 90, 180 or 270", Kind::Setting, kBoth, "[--rotate auto|0|90|180|270]",
     "the screen's rotation; tilting the picture's left edge down presses Left whichever way "
     "the screen is turned. auto (the default) follows the display the window is on, as it "
     "turns; 0, 90, 180 or 270 fix it, counted as the display settings count it (90: portrait, "
     "the picture's top at the machine's left edge; 0: the machine's own frame)",
     nullptr, nullptr,
     [](Options& o, const std::string& v) { o.QuarterTurns = QuarterTurns(v); }},
    {"--sensor", "hdaps|iio|FOLDER", "hdaps, iio or a folder", Kind::Setting, kLinux, "[--sensor hdaps|iio|FOLDER]",
     "steer with the hdaps sensor, the IIO accelerometer, or the IIO device in FOLDER (e.g. "
     "/sys/bus/iio/devices/iio:device3); by default hdaps if there is one, else the IIO "
     "accelerometer in the base rather than the display's", nullptr,
     "--sensor is for the native Linux program: on Windows tiltkeys steers with the notebook's "
     "device, else the Sensor API's accelerometer",
     [](Options& o, const std::string& v) { o.Sensor = v; }},
    {"--rate", "HZ", "a rate", Kind::Setting, kLinux, "[--rate HZ]",
     "read the sensor HZ times a second, 10 to 200 (default 50), and steer with each reading "
     "as it comes",
     nullptr,
     "--rate is for the native Linux program: the Windows program reads its sensor every 50 ms, "
     "with its timer",
     [](Options& o, const std::string& v) { o.Rate = Whole("--rate", v, "a rate in hertz", 10, 200); }},
    {"--smooth", nullptr, nullptr, Kind::Setting, kLinux, "[--smooth]",
     "smooth the tilt (a One Euro filter): the sensor's noise no longer shakes the stick or the "
     "pointer at rest, and a quick tilt is followed at once",
     nullptr, "--smooth is for the native Linux program, which reads its sensor at --rate",
     [](Options& o, const std::string& v) { o.Smooth = v != Option::kOff; }},
    {"--invert-x", nullptr, nullptr, Kind::Setting, kLinux, "[--invert-x]", "swap Left and Right", nullptr,
     "--invert-x is for the native Linux program, whose drivers' signs differ",
     [](Options& o, const std::string& v) { o.Invert.Horizontal = v != Option::kOff; }},
    {"--invert-y", nullptr, nullptr, Kind::Setting, kLinux, "[--invert-y]", "swap Up and Down", nullptr,
     "--invert-y is for the native Linux program, whose drivers' signs differ",
     [](Options& o, const std::string& v) { o.Invert.Vertical = v != Option::kOff; }},
    {"--mount-matrix", "MATRIX", "a matrix, \"a, b, c; d, e, f; g, h, i\"", Kind::Setting, kLinux, "[--mount-matrix MATRIX]",
     "the IIO accelerometer's mount matrix, for a machine that no database lists: \"a, b, c; d, "
     "e, f; g, h, i\", row by row, the device's X (right), Y (top) and Z (out of the screen) "
     "from the chip's; it wins over udev's and the kernel's", nullptr,
     "--mount-matrix is for the native Linux program's IIO accelerometers",
     ApplyMountMatrix},
    {"--config", "FILE", "a file", Kind::CommandLine, kBoth, "[--config FILE]",
     "read the options from FILE instead of %APPDATA%\\tiltkeys\\tiltkeys.conf, one a line as "
     "here (--keys wasd); the command line wins over the file",
     "read the options from FILE instead of ~/.config/tiltkeys/tiltkeys.conf (in "
     "$XDG_CONFIG_HOME if set), one a line as here (--keys wasd); the command line wins over the "
     "file", nullptr, nullptr},
    {"--start-paused", nullptr, nullptr, Kind::Setting, kBoth, "[--start-paused]",
     "start paused; nothing is steered until --resume or --toggle", nullptr, nullptr,
     [](Options& o, const std::string& v) { o.StartPaused = v != Option::kOff; }},
    {"--view", nullptr, nullptr, Kind::Setting, kBoth, "[--view]",
     "show the tilt live on a map, with a Pause button", nullptr, nullptr,
     [](Options& o, const std::string& v) { o.View = v != Option::kOff; }},
    {"--tray", nullptr, nullptr, Kind::Setting, kBoth, "[--tray]",
     "an icon in the notification area, whose menu pauses, levels, shows the window and quits; "
     "the window starts hidden, and closing it hides it again", nullptr, nullptr,
     [](Options& o, const std::string& v) { o.Tray = v != Option::kOff; }},
    {"--autostart", "on|off", "on or off", Kind::Action, kBoth, "[--autostart on|off]",
     "on: start tiltkeys --tray at each login, from the registry's Run key; off: no more; then "
     "exit",
     "on: start tiltkeys --tray at each login, from ~/.config/autostart/tiltkeys.desktop; off: "
     "no more; then exit", nullptr, nullptr, Option::kAny, nullptr, 0, Action::Autostart},
    {"--level", nullptr, nullptr, Kind::Action, kBoth, "[--level|--pause|--resume|--toggle]",
     "the tiltkeys that runs takes the machine's present position as level; this start then "
     "ends", nullptr, nullptr, nullptr, Option::kAny, nullptr, 0, Action::Level},
    {"--pause", nullptr, nullptr, Kind::Action, kBoth, "",
     "pause the tiltkeys that runs; it releases every key at once, steers no more and reads "
     "the tilt on; this start then ends", nullptr, nullptr, nullptr, Option::kAny, nullptr, 0,
     Action::Pause},
    {"--resume", nullptr, nullptr, Kind::Action, kBoth, "",
     "resume the tiltkeys that runs; it steers again; this start then ends", nullptr, nullptr,
     nullptr, Option::kAny, nullptr, 0, Action::Resume},
    {"--toggle", nullptr, nullptr, Kind::Action, kBoth, "",
     "--pause, or --resume if paused; this start then ends", nullptr, nullptr, nullptr,
     Option::kAny, nullptr, 0, Action::Toggle},
    {"--list-sensors", nullptr, nullptr, Kind::Action, kLinux, "[--list-sensors]",
     "print the accelerometers found, the one used and why, their tilt, and the route for keys "
     "(or the gamepad or the pointer); then exit", nullptr,
     "--list-sensors is for the native Linux program", nullptr, Option::kAny, nullptr, 0,
     Action::ListSensors},
    {"--profile", "NAME", "a profile's name", Kind::CommandLine, kBoth, "[--profile NAME]",
     "steer with the settings file's profile NAME, whatever window is in front", nullptr,
     nullptr, nullptr},
    {"--list-profiles", nullptr, nullptr, Kind::Action, kBoth, "[--list-profiles]",
     "show the settings file's profiles, the windows each is for and what it sets, and the "
     "profile that the window in front picks now; then exit",
     "print the settings file's profiles, the windows each is for and what it sets, and the "
     "profile that the window in front picks now; then exit", nullptr, nullptr, Option::kAny,
     nullptr, 0, Action::ListProfiles},
    {"--help", nullptr, nullptr, Kind::Action, kBoth, "[--help]", "show this and exit",
     "print this help and exit", nullptr, nullptr, Option::kAny, nullptr, 0, Action::Help, "-h"},
    {"--version", nullptr, nullptr, Kind::Action, kLinux, "[--version]", "print the version and exit",
     nullptr, "--version is for the native Linux program", nullptr, Option::kAny, nullptr, 0,
     Action::Version},
};
// clang-format on
static_assert(std::size(kOptions) <= Options::kMostOptions, "Options::Given has a bit an option");

}  // namespace

// The span looks into the constant table itself, which lasts as long as the program, so rows may
// be kept by pointer. Its order is the order of the usage line and of the help.
std::span<const Option> OptionTable() {
  return kOptions;
}

// Maps an action to the request that the running tiltkeys is sent for it. The null pointer is an
// ordinary answer, for an action that is no such request; the native program's main goes on to its
// other actions then.
const RequestAction* RequestOf(Action action) {
  for (const RequestAction& request : kRequestActions) {
    if (action == request.Does) {
      return &request;
    }
  }
  return nullptr;
}

// Takes a value in either form, "--rate 50" or "--rate=50". In both, `at` ends on the last
// argument used: the first form moves it on by one, the second leaves it. On false, `at` and
// `value` are as they were, so FindOption can try the next row.
bool TakeOptionValue(const std::vector<std::string>& args, std::size_t& at, const std::string& name,
                     const std::string& needs, std::string& value) {
  const std::string& arg = args[at];
  if (arg == name) {
    // The next argument is taken whatever it looks like: "--config --tray" reads a file named
    // --tray. An option with nothing after it is therefore the one case refused here.
    if (at + 1 == args.size()) {
      throw UsageError(name + " needs " + needs);
    }
    value = args[++at];
    return true;
  }
  // The size test comes first, so that there is a character after the name to look at. Asking for
  // '=' there keeps a longer name that merely begins with this one from matching. "--rate=" gives
  // an empty value, which is left for the option's own Apply to refuse.
  if (arg.size() > name.size() && arg.compare(0, name.size(), name) == 0 &&
      arg[name.size()] == '=') {
    value = arg.substr(name.size() + 1);
    return true;
  }
  return false;
}

// Returns the row that args[at] names, with its value, or null if no row does. A row without a
// Value is matched as a whole word; the others go through TakeOptionValue, which may move `at` on
// and may throw. Which program takes the option is not looked at here.
const Option* FindOption(const std::vector<std::string>& args, std::size_t& at,
                         std::string& value) {
  const std::string& arg = args[at];
  for (const Option& option : kOptions) {
    if (option.Value == nullptr) {
      if (option.Named(arg)) {
        // An empty value means the flag is on: the flags' Apply functions test for anything other
        // than kOff. Clearing it also drops what an earlier option left in the caller's string.
        value.clear();
        return &option;
      }
      // --no-pulse: the flag off, as if it had not been given.
      if (option.IsFlag() && arg.compare(0, 5, "--no-") == 0 && arg.substr(5) == option.Name + 2) {
        // For "--no-pulse", substr(5) is "pulse", and Name + 2 is the row's "--pulse" without its
        // dashes. The compare before it has already shown that the argument is at least five
        // characters long, which substr needs in order not to throw.
        value = Option::kOff;
        return &option;
      }
    } else if (TakeOptionValue(args, at, option.Name, option.Needs, value)) {
      return &option;
    }
  }
  return nullptr;
}

// `option` must be an element of the table, as FindOption returns it: its address gives its bit.
// Apply is null for the actions and for --config and --profile, which change no setting by
// themselves but are still marked as given.
void ApplyOption(const Option& option, const std::string& value, Options& options) {
  if (option.Apply != nullptr) {
    option.Apply(options, value);
  }
  // This comes after Apply, so a value that throws is not marked. A flag switched off clears its
  // bit: with --pulse in the settings file and --no-pulse applied later, CheckOptions sees --pulse
  // as not given and has nothing to object to.
  options.Given[static_cast<std::size_t>(&option - kOptions)] =
      !(option.IsFlag() && value == Option::kOff);
}

namespace {

// Needs the table's own element, as ApplyOption does; the address of a copy would give a
// meaningless bit.
bool Given(const Options& options, const Option& option) {
  return options.Given[static_cast<std::size_t>(&option - kOptions)];
}

}  // namespace

// Gives the output as bits to hold against a row's Fits. Pulsed keys carry two bits, so options
// for the keys and options for the pulse both fit them; with held keys the pulse bit is missing,
// which is how --curve comes to be refused there. The gamepad and the mouse are asked first, so
// Pulse does not count beside them.
int OutputOf(const Options& options) {
  if (options.Gamepad) {
    return Option::kGamepad;
  }
  if (options.Mouse) {
    return Option::kMouse;
  }
  return options.Tuned.Pulse ? Option::kKeys | Option::kPulse : Option::kKeys;
}

namespace {

// A row's message for an output that it has no meaning for, with its name for %n and the
// output's option for %o.
std::string Misfit(const Option& option, const std::string& output) {
  std::string text;
  for (const char* c = option.Misfit; *c != '\0'; ++c) {
    // c[1] is at worst the closing zero, so a '%' at the very end is copied as it is, like one
    // before another letter.
    if (c[0] == '%' && (c[1] == 'n' || c[1] == 'o')) {
      // The ++c steps onto the letter and the loop's own step goes past it. With --mouse and
      // --keys, "%o replaces the keys: it does not go with %n" becomes "--mouse replaces the keys:
      // it does not go with --keys".
      text += *++c == 'n' ? option.Name : output;
    } else {
      text += *c;
    }
  }
  return text;
}

}  // namespace

// Checks what a single option's Apply cannot: how the values stand to each other. It throws at the
// first conflict, so the order of the checks decides which message a user with several gets.
void CheckOptions(const Options& options) {
  const Tuning& tuned = options.Tuned;
  // Equal values pass: with both at 20, a key that is down stays down until the tilt is back at
  // level. The dead zone compared is the one in force, given or default.
  if (tuned.Hysteresis > tuned.DeadZone) {
    throw UsageError("--hysteresis " + std::to_string(tuned.Hysteresis) +
                     " is wider than the dead zone, " + std::to_string(tuned.DeadZone));
  }
  // Two options that each choose another output than the keys.
  const Option* chooser = nullptr;
  // Rows that choose the keys, --keys and --pulse, are passed over here; beside another output
  // their Fits refuses them below, with a message of their own. The first chooser is kept so that
  // the message can name both, in the table's order.
  for (const Option& option : kOptions) {
    if (option.Chooses != 0 && option.Chooses != Option::kKeys && Given(options, option)) {
      if (chooser != nullptr) {
        throw UsageError(std::string(chooser->Name) + " and " + option.Name +
                         " each replace the keys: give one of them");
      }
      chooser = &option;
    }
  }
  // Past the loop above at most one other output is given. The loop below depends on that: --mouse
  // and --gamepad have no Misfit text, and with both set OutputOf would answer the gamepad, so the
  // row of --mouse would not fit and Misfit would read a null pointer.
  const int output = OutputOf(options);
  for (const Option& option : kOptions) {
    // A row is refused when it shares no bit with the output, and then only if it was given, so
    // defaults do not count. With --mouse and --hysteresis 5 the message is "--mouse has no edge
    // to stutter at: --hysteresis is for the keys".
    if ((option.Fits & output) == 0 && Given(options, option)) {
      throw UsageError(Misfit(option, chooser != nullptr ? chooser->Name : "the keys"));
    }
  }
  // 0 stands for a full tilt that was not set, which the help gives as 4 times the dead zone. A
  // set one must lie past the dead zone, as the response is a share of the way between the two:
  // with a dead zone of 20, 20 is refused and 21 passes.
  if (tuned.FullTilt != 0 && tuned.FullTilt <= tuned.DeadZone) {
    throw UsageError("--full-tilt " + std::to_string(tuned.FullTilt) +
                     " is not beyond the dead zone, " + std::to_string(tuned.DeadZone));
  }
}
