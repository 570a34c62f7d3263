// The options of both programs, in one table: each option's name, its value, which program
// takes it (and why the other does not), whether the settings file may hold it, and its help.
// Both programs' usage and help are made from it.
#pragma once

#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

#include "sensor/Inversion.h"
#include "sensor/MountMatrix.h"
#include "steering/Tuning.h"

enum class ProgramKind { Windows, Linux };

// What the options ask for, once parsed.
struct Options {
  Tuning Tuned;
  bool KeysGiven = false;  // --keys was given, even as the default
  // The analog response's options were given, even as their defaults.
  bool FloorGiven = false;
  bool CurveGiven = false;
  const char* SpeedGiven = nullptr;  // "--horizontal-speed" or "--vertical-speed"
  // Where the tilt goes instead of the keys: a gamepad's stick (native Linux only), or the
  // pointer.
  bool Gamepad = false;
  bool Mouse = false;
  bool ScanCodes = false;  // key events carry the key's scan code (Windows)
  // The sensor (native Linux only).
  std::string Sensor;  // "" (choose), "hdaps", "iio", or an IIO device's folder
  Inversion Invert;
  std::optional<Matrix> MountMatrix;
};

// A bad option or value, in words that name it.
struct UsageError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

struct Option {
  enum class Kind {
    Setting,  // on the command line or in the settings file
    Action,   // the command line's only: what the start does instead of running
    Config,   // --config FILE: the command line's only
  };
  enum Program { kWindows = 1, kLinux = 2, kBoth = 3 };

  const char* Name;   // "--dead-zone"
  const char* Value;  // what its value is called, "N"; null for a flag
  Kind Is;
  int For;            // the programs that take it
  const char* Usage;  // its part of the usage line; "" where another option's part covers it
  const char* Help;
  const char* LinuxHelp;  // the native program's help, where it differs
  const char* Refused;    // why the program that does not take it refuses it
  void (*Apply)(Options& options, const std::string& value);

  bool Takes(ProgramKind program) const {
    return (For & (program == ProgramKind::Windows ? kWindows : kLinux)) != 0;
  }
};

std::span<const Option> OptionTable();

// "--name VALUE" or "--name=VALUE" at args[at]: true with its value (`at` moved onto a value
// that is the next argument), false if args[at] is another argument. Throws UsageError, "NAME
// needs NEEDS", where the value is missing.
bool TakeOptionValue(const std::vector<std::string>& args, std::size_t& at, const std::string& name,
                     const std::string& needs, std::string& value);

// The option at args[at], with its value if it takes one (`at` then moves onto a value that is
// the next argument); null for an argument that is no option of the table. Throws UsageError
// for a missing value.
const Option* FindOption(const std::vector<std::string>& args, std::size_t& at, std::string& value);

// Applies a setting of any program to `options`; throws UsageError for a bad value.
void ApplyOption(const Option& option, const std::string& value, Options& options);

// Checks what the options say together; throws UsageError.
void CheckOptions(const Options& options);

// "usage: tiltkeys [--keys ...] ...", the program's options in the table's order.
std::string UsageLine(ProgramKind program);

// The program's options and their help: for a terminal, each option indented by two and its
// text from a column on, wrapped (Linux); for a message box, which wraps lines itself, a line
// each, "option: text" (Windows).
std::string OptionHelp(ProgramKind program);

// For a terminal: each option indented by two, its text from `column` on, wrapped at `width`;
// an option too wide for that has its text from the next line on.
struct HelpRow {
  std::string Option;
  std::string Text;
};
std::string HelpColumns(std::span<const HelpRow> rows, std::size_t column, std::size_t width);

// The whole help: the usage line, what the program does, its options, (Linux) the environment
// it reads, and `settingsNote`, which settings file was read.
std::string HelpText(ProgramKind program, const std::string& settingsNote);
