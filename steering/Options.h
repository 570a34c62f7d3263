// How the steering is tuned for a game, from the command line of either program: which keys,
// how wide the dead zone, and whether the keys pulse in proportion to the tilt. With no option
// given, the steering is the arrow keys, held beyond ±20 counts.
#pragma once

#include <cstdint>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/os.h"

// The virtual keys for left, right, up and down.
struct KeySet {
  BYTE Left = VK_LEFT;
  BYTE Right = VK_RIGHT;
  BYTE Up = VK_UP;
  BYTE Down = VK_DOWN;

  bool operator==(const KeySet&) const = default;
};

struct SteeringOptions {
  static constexpr std::int32_t kDeadZone = 20;

  KeySet Keys;
  bool KeysGiven = false;             // --keys was given, even as the default
  std::int32_t DeadZone = kDeadZone;  // strictly beyond it, a key is held
  std::int32_t Hysteresis = 0;        // a held key stays while beyond DeadZone - Hysteresis
  bool Pulse = false;
  // With Pulse: down on every tick from here; with Gamepad or Mouse: the full stick or speed.
  // 0: 4 × DeadZone.
  std::int32_t FullTilt = 0;
  bool ScanCodes = false;  // key events carry the key's scan code (Windows)
  // Where the tilt goes instead of the keys: a gamepad's stick (native Linux only), or the
  // pointer, at up to MouseSpeed pixels a tick.
  bool Gamepad = false;
  bool Mouse = false;
  std::int32_t MouseSpeed = 0;  // 0: kMouseSpeed
  static constexpr std::int32_t kMouseSpeed = 48;
  // Not an option but the platform's: a press on one side of an axis goes after a release of
  // the other side's key, so that a tilt straight across never holds both (the native program;
  // the Windows program sends the axis's one event, as it always has).
  bool ReleaseOtherSideFirst = false;

  std::int32_t FullTiltOrDefault() const { return FullTilt != 0 ? FullTilt : 4 * DeadZone; }
  std::int32_t PointerSpeed() const { return MouseSpeed != 0 ? MouseSpeed : kMouseSpeed; }
};

// A bad option or value, in words that name it.
struct UsageError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// "--name VALUE" or "--name=VALUE" at args[at]: true with its value (`at` moved onto a value
// that is the next argument), false if args[at] is another argument. Throws UsageError, "NAME
// needs NEEDS", where the value is missing.
bool TakeOptionValue(const std::vector<std::string>& args, std::size_t& at, const std::string& name,
                     const std::string& needs, std::string& value);

// If args[at] is one of the steering's options, applies it (with its value, which may be the
// next argument: `at` then moves onto it) and returns true; false for any other argument.
// Throws UsageError for a bad value.
bool ApplySteeringOption(const std::vector<std::string>& args, std::size_t& at,
                         SteeringOptions& options);

// Checks what the options say together; throws UsageError.
void CheckSteeringOptions(const SteeringOptions& options);

// The steering options' usage and help, shared by both programs' own.
extern const char kSteeringUsage[];

struct OptionHelp {
  const char* Option;
  const char* Text;
};
extern const std::span<const OptionHelp> kSteeringHelp;

// For a terminal: each option indented by two, its text from `column` on, wrapped at `width`.
std::string HelpColumns(std::span<const OptionHelp> options, std::size_t column, std::size_t width);

// For a message box, which wraps lines itself: a line each, "option: text".
std::string HelpLines(std::span<const OptionHelp> options);
