// One steering tick: a fresh reading turned into key presses. Tilt beyond the dead zone holds
// the axis's key down, tilt inside it releases both keys of the axis. With no option given the
// keys are the arrows, the dead zone ±20 and no state is kept from one tick to the next; with
// --pulse each axis keeps the one number that spreads its presses over the ticks.
#pragma once

#include <array>
#include <cstdint>

#include "platform/os.h"
#include "steering/Options.h"

class Accelerometer;

struct ArrowKeyEvent {
  BYTE VirtualKey;
  bool KeyUp;

  bool operator==(const ArrowKeyEvent&) const = default;
};

// Two to four events: the horizontal axis's, then the vertical axis's.
struct TickKeys {
  std::array<ArrowKeyEvent, 4> Events;
  int Count = 0;

  const ArrowKeyEvent* begin() const { return Events.data(); }
  const ArrowKeyEvent* end() const { return Events.data() + Count; }
};

// The decision alone, held keys without pulses: what one tick sends for these tilt values,
// with no option or with these.
TickKeys DecideKeys(std::int32_t HorizontalTilt, std::int32_t VerticalTilt);
TickKeys DecideKeys(std::int32_t HorizontalTilt, std::int32_t VerticalTilt,
                    const SteeringOptions& options);

// Hands the events to the system's keyboard input, in order: keybd_event(key, 0, flags, 0),
// or with `scanCodes` the key's scan code and, for keys with the extended prefix,
// KEYEVENTF_EXTENDEDKEY.
void SendKeys(const TickKeys& keys, bool scanCodes = false);

// The steering of one run: its options and, with --pulse, what each axis has accumulated.
//
// With --pulse, beyond the dead zone a key is down on a share of the ticks, |tilt| / full
// tilt, and from the full tilt on, on every tick. The down ticks are spread evenly by an
// accumulator per axis; the first tick on a side presses. A tick that is not a down tick
// releases both keys of the axis, as the dead zone does, so that each press is a press of its
// own; a press on one side releases the other side's key first, so the two keys of an axis are
// never down together.
//
// With --hysteresis H, a key that is down stays down until the tilt is back H counts inside the
// dead zone's edge (with --pulse: the side stays the side), so that a tilt resting at the edge
// with a count or two of noise does not press and release on alternate ticks.
class Steering {
 public:
  explicit Steering(const SteeringOptions& options = {})
      : options_(options),
        untuned_(!options.Pulse && options.DeadZone == SteeringOptions::kDeadZone &&
                 options.Keys == KeySet{} && !options.ReleaseOtherSideFirst &&
                 options.Hysteresis == 0),
        fullTilt_(options.FullTiltOrDefault()) {}

  const SteeringOptions& Options() const { return options_; }

  TickKeys Decide(std::int32_t HorizontalTilt, std::int32_t VerticalTilt) {
    return untuned_ ? DecideKeys(HorizontalTilt, VerticalTilt)
                    : DecideTuned(HorizontalTilt, VerticalTilt);
  }

 private:
  TickKeys DecideTuned(std::int32_t HorizontalTilt, std::int32_t VerticalTilt);

  struct Axis {
    int Side = 0;  // the side of the last tick beyond the dead zone: 1, -1 or 0
    int Held = 0;  // the side whose key the last tick pressed, or 0
    std::int64_t Accumulated = 0;
  };

  // The side that the tilt holds, 1, -1 or 0: beyond the dead zone, or, for the side held
  // on the last tick, beyond the dead zone less the hysteresis.
  int SideOf(std::int32_t tilt, int heldSide) const;
  void HoldAxis(std::int32_t tilt, BYTE positiveKey, BYTE negativeKey, Axis& axis,
                TickKeys& keys) const;
  void PulseAxis(std::int32_t tilt, BYTE positiveKey, BYTE negativeKey, Axis& axis,
                 TickKeys& keys) const;

  SteeringOptions options_;
  bool untuned_;  // the arrows beyond ±20, as with no option
  std::int64_t fullTilt_;
  Axis horizontal_;
  Axis vertical_;
};

// The steering that the program's ticks use; the entry sets it from the command line.
Steering& ProgramSteering();

// The whole tick: read the sensor once, then steer from its values, whatever the read gave.
void SteeringTick(Accelerometer& TiltSensor);
