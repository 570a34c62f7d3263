// The options of both programs, in one table: each option's name, its value, which program
// takes it (and why the other does not), whether the settings file may hold it, and its help.
// Both programs' usage and help are made from it.
#pragma once

#include <bitset>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "sensor/Frame.h"
#include "sensor/MountMatrix.h"
#include "steering/Tuning.h"

enum class ProgramKind { Windows, Linux };

// What the options ask for, once parsed.
struct Options {
  Tuning Tuned;
  // The options given, even as their defaults, by their place in the table (Gave).
  static constexpr std::size_t kMostOptions = 42;
  std::bitset<kMostOptions> Given;
  // Where the tilt goes instead of the keys: a gamepad's stick (native Linux only), or the
  // pointer.
  bool Gamepad = false;
  bool Mouse = false;
  bool ScanCodes = false;  // key events carry the key's scan code (Windows)
  // The sensor (native Linux only).
  std::string Sensor;  // "" (choose), "hdaps", "iio", or an IIO device's folder
  Inversion Invert;
  // --rotate: the screen's quarter turns, 0 to 3, or as the display says.
  static constexpr int kFollowScreen = -1;
  int QuarterTurns = kFollowScreen;
  std::optional<Matrix> MountMatrix;
  bool StartPaused = false;  // nothing steered until the program is asked to resume
  bool View = false;         // the window shows the tilt's map and a Pause button
  bool Tray = false;         // an icon in the notification area; the window starts hidden
  // The native program: readings a second, each steered as it comes; and the One Euro filter.
  static constexpr int kDefaultRate = 50;
  int Rate = kDefaultRate;
  bool Smooth = false;
};

// What a start does: run, or one of the command line's actions instead.
enum class Action {
  Run,
  Help,
  Version,
  ListSensors,
  ListProfiles,
  Autostart,
  Level,
  Pause,
  Resume,
  Toggle
};

// What another start asks of the tiltkeys that runs. Show is a second start's, on Linux, where
// one tiltkeys runs a user; the others are actions of the command line.
enum class Request { Level, Pause, Resume, Toggle, Show };

// The messages that the requests are posted as to the Windows program that runs.
inline constexpr char kLevelRequest[] = "tiltkeys.LevelRequest";
inline constexpr char kPauseRequest[] = "tiltkeys.PauseRequest";
inline constexpr char kResumeRequest[] = "tiltkeys.ResumeRequest";
inline constexpr char kToggleRequest[] = "tiltkeys.ToggleRequest";

// A request of the command line: its action, its Windows message, and what is said where none
// takes it.
struct RequestAction {
  Request Is;
  Action Does;             // Action::Pause
  const char* Message;     // kPauseRequest
  const char* NothingTo;   // none runs: "nothing to pause"
  const char* NothingWas;  // none answers (Windows): "nothing was paused"
};
inline constexpr RequestAction kRequestActions[] = {
    {Request::Level, Action::Level, kLevelRequest, "level", "nothing was levelled"},
    {Request::Pause, Action::Pause, kPauseRequest, "pause", "nothing was paused"},
    {Request::Resume, Action::Resume, kResumeRequest, "resume", "nothing was resumed"},
    {Request::Toggle, Action::Toggle, kToggleRequest, "pause or resume",
     "it was neither paused nor resumed"},
};

// The request that `action` makes; null where it is none.
const RequestAction* RequestOf(Action action);

// The frame that the options turn readings into: inverted axes, then the screen's rotation,
// which under auto starts at 0 until the display is read.
inline Frame FrameOf(const Options& options) {
  const bool follows = options.QuarterTurns == Options::kFollowScreen;
  return {options.Invert, follows ? 0 : options.QuarterTurns, follows};
}

// A bad option or value, in words that name it.
struct UsageError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

struct Option {
  enum class Kind {
    Tuning,       // a game's: on the command line, at the settings file's top, or in a profile
    Setting,      // the program's: on the command line or at the settings file's top
    Action,       // the command line's only: what the start does instead of running
    CommandLine,  // the command line's only: --config FILE, --profile NAME
  };
  enum Program { kWindows = 1, kLinux = 2, kBoth = 3 };
  // The outputs that an option has a meaning for; kPulse: the keys, with --pulse.
  enum Output { kKeys = 1, kMouse = 2, kGamepad = 4, kAnalog = 6, kPulse = 8, kAny = 15 };

  const char* Name;   // "--dead-zone"
  const char* Value;  // what its value is called, "N"; null for a flag
  const char* Needs;  // what a missing value would have been: "--dead-zone needs NEEDS"
  Kind Is;
  int For;            // the programs that take it
  const char* Usage;  // its part of the usage line; "" where another option's part covers it
  const char* Help;
  const char* LinuxHelp;  // the native program's help, where it differs
  const char* Refused;    // why the program that does not take it refuses it
  // A flag's value is "" or, given as --no-NAME, kOff.
  void (*Apply)(Options& options, const std::string& value);
  int Fits = kAny;  // the outputs it has a meaning for
  // What is said where it is given for an output that it has none for, %n its name and %o
  // the output's option: "%n is for --mouse".
  const char* Misfit = nullptr;
  int Chooses = 0;              // the output that giving it chooses, if any
  Action Does = Action::Run;    // an action's, what the start does
  const char* Alias = nullptr;  // another name of it: "-h"

  static constexpr const char* kOff = "off";

  bool Takes(ProgramKind program) const {
    return (For & (program == ProgramKind::Windows ? kWindows : kLinux)) != 0;
  }
  bool IsSetting() const { return Is == Kind::Tuning || Is == Kind::Setting; }
  bool IsFlag() const { return Value == nullptr && IsSetting(); }
  // Whether `arg` is its name or its alias.
  bool Named(std::string_view arg) const {
    return arg == Name || (Alias != nullptr && arg == Alias);
  }
};

std::span<const Option> OptionTable();

// "--name VALUE" or "--name=VALUE" at args[at]: true with its value (`at` moved onto a value
// that is the next argument), false if args[at] is another argument. Throws UsageError, "NAME
// needs NEEDS", where the value is missing.
bool TakeOptionValue(const std::vector<std::string>& args, std::size_t& at, const std::string& name,
                     const std::string& needs, std::string& value);

// The option at args[at], with its value if it takes one (`at` then moves onto a value that is
// the next argument), or a flag's --no-NAME with the value Option::kOff; null for an argument
// that is no option of the table. Throws UsageError for a missing value.
const Option* FindOption(const std::vector<std::string>& args, std::size_t& at, std::string& value);

// Applies a setting of any program to `options`, and counts it given (a flag's kOff: not
// given); throws UsageError for a bad value.
void ApplyOption(const Option& option, const std::string& value, Options& options);

// The outputs that the options steer with: Option::kKeys (with kPulse under --pulse), kMouse or
// kGamepad.
int OutputOf(const Options& options);

// Checks what the options say together; throws UsageError.
void CheckOptions(const Options& options);
