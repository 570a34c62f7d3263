// The key decision: a tilt turned into key events. Tilt beyond the dead zone holds the axis's
// key down, tilt inside it releases both keys of the axis; an axis that does not steer (--axes)
// sends nothing at all. With nothing tuned the keys are the arrows, the dead zone ±20 and no
// state is kept from one tick to the next; with --pulse each axis keeps the one number that
// spreads its presses over the ticks.
#pragma once

#include <array>
#include <cstdint>

#include "steering/Curve.h"
#include "steering/Key.h"
#include "steering/Tilt.h"
#include "steering/Tuning.h"

struct KeyEvent {
  Key Which;
  bool Up;

  bool operator==(const KeyEvent&) const = default;
};

// Up to four events: the horizontal axis's, then the vertical axis's.
struct TickKeys {
  std::array<KeyEvent, 4> Events{};
  int Count = 0;

  void Add(Key key, bool up) { Events[Count++] = {key, up}; }

  const KeyEvent* begin() const { return Events.data(); }
  const KeyEvent* end() const { return Events.data() + Count; }
};

// The decision alone, held keys without pulses or hysteresis: what one tick sends for this
// tilt, with this tuning, or with nothing tuned (the dead zone and the arrows as constants).
TickKeys DecideKeys(const Tilt& tilt, const Tuning& tuning, bool releaseOtherSideFirst = false);

// One axis: its key for tilt above the dead zone, then for tilt below it; both released
// inside it. With `releaseOtherSide`, a press follows a release of the other side's key. The
// tilt and the dead zone in fine units (Tilt::kFine a count).
inline void DecideAxis(std::int64_t tilt, std::int64_t deadZone, Key positiveKey, Key negativeKey,
                       TickKeys& keys, bool releaseOtherSide = false) {
  if (tilt > deadZone) {
    if (releaseOtherSide) {
      keys.Add(negativeKey, true);
    }
    keys.Add(positiveKey, false);
  } else if (tilt < -deadZone) {
    if (releaseOtherSide) {
      keys.Add(positiveKey, true);
    }
    keys.Add(negativeKey, false);
  } else {
    keys.Add(positiveKey, true);
    keys.Add(negativeKey, true);
  }
}

inline constexpr std::int64_t kFineDeadZone = std::int64_t{Tuning::kDeadZone} * Tilt::kFine;

// A positive horizontal value presses Left, not Right; a positive vertical value presses Up.
inline TickKeys DecideKeys(const Tilt& tilt) {
  TickKeys keys;
  DecideAxis(tilt.FineHorizontal(), kFineDeadZone, Key::Left, Key::Right, keys);
  DecideAxis(tilt.FineVertical(), kFineDeadZone, Key::Up, Key::Down, keys);
  return keys;
}

// The steering of one run: its tuning and what each axis keeps from tick to tick.
//
// With --pulse, beyond the dead zone a key is down on a share of the ticks, |tilt| / full
// tilt (raised to the power --curve), and from the full tilt on, on every tick. The down ticks are
// spread evenly by an accumulator per axis; the first tick on a side presses. A tick that is not a
// down tick releases both keys of the axis, as the dead zone does, so that each press is a press of
// its own; a press on one side releases the other side's key first, so the two keys of an axis are
// never down together.
//
// With --hysteresis H, a key that is down stays down until the tilt is back H counts inside the
// dead zone's edge (with --pulse: the side stays the side), so that a tilt resting at the edge
// with a count or two of noise does not press and release on alternate ticks.
//
// `releaseOtherSideFirst` is the platform's, not an option: a press on one side of an axis goes
// after a release of the other side's key, so that a tilt straight across never holds both (the
// native program; the Windows program sends the axis's one event, as it always has).
class Steering {
 public:
  explicit Steering(const Tuning& tuning = {}, bool releaseOtherSideFirst = false)
      : tuning_(tuning),
        releaseOtherSideFirst_(releaseOtherSideFirst),
        untuned_(!tuning.Pulse && tuning.DeadZone == Tuning::kDeadZone && tuning.Hysteresis == 0 &&
                 tuning.Keys == KeySet{} && tuning.Steered == Axes::Both && !releaseOtherSideFirst),
        zone_(std::int64_t{tuning.DeadZone} * Tilt::kFine),
        keep_(std::int64_t{tuning.DeadZone - tuning.Hysteresis} * Tilt::kFine),
        fullTilt_(std::int64_t{tuning.FullTiltOrDefault()} * Tilt::kFine),
        pulseCurve_(tuning.Pulse ? tuning.Curve : Curve::kStraight, tuning.FullTiltOrDefault()) {}

  const Tuning& Tuned() const { return tuning_; }

  // Nothing tuned, the tick is the decision with its constants, which keeps no state: the
  // Windows program's tick with no option, twenty times a second.
  TickKeys Decide(const Tilt& tilt) { return untuned_ ? DecideKeys(tilt) : DecideTuned(tilt); }

  // The keys that the last decision left held, `last` its tilt: a bit each, left (1), right (2),
  // up (4) and down (8). Asked only for the view: a decision spends nothing on it.
  std::uint8_t Held(const Tilt& last) const {
    return untuned_ ? HeldOf(Beyond(last.FineHorizontal()), Beyond(last.FineVertical()))
                    : HeldTuned();
  }

 private:
  TickKeys DecideTuned(const Tilt& tilt);

  static int Beyond(std::int64_t tilt) {
    return tilt > kFineDeadZone ? 1 : (tilt < -kFineDeadZone ? -1 : 0);
  }
  static std::uint8_t HeldOf(int horizontal, int vertical) {
    return static_cast<std::uint8_t>((horizontal > 0 ? 1 : 0) | (horizontal < 0 ? 2 : 0) |
                                     (vertical > 0 ? 4 : 0) | (vertical < 0 ? 8 : 0));
  }
  std::uint8_t HeldTuned() const;

  struct Axis {
    int Side = 0;  // the side of the last tick beyond the dead zone: 1, -1 or 0
    int Held = 0;  // the side whose key the last tick pressed, or 0
    std::int64_t Accumulated = 0;
  };

  // The side that the tilt (in fine units) holds, 1, -1 or 0: beyond the dead zone, or, for
  // the side held on the last tick, beyond the dead zone less the hysteresis.
  int SideOf(std::int64_t tilt, int heldSide) const;
  // Each axis that steers, decided by `Decide`: the horizontal one, then the vertical one.
  using AxisDecision = void (Steering::*)(std::int64_t tilt, Key positiveKey, Key negativeKey,
                                          Axis& axis, TickKeys& keys) const;
  template <AxisDecision Decide>
  void SteerAxes(const Tilt& tilt, TickKeys& keys);
  void HoldAxis(std::int64_t tilt, Key positiveKey, Key negativeKey, Axis& axis,
                TickKeys& keys) const;
  void PulseAxis(std::int64_t tilt, Key positiveKey, Key negativeKey, Axis& axis,
                 TickKeys& keys) const;

  Tuning tuning_;
  bool releaseOtherSideFirst_;
  bool untuned_;
  std::int64_t zone_;      // the dead zone, in fine units
  std::int64_t keep_;      // where a held key is let go: the dead zone less the hysteresis
  std::int64_t fullTilt_;  // in fine units
  Curve pulseCurve_;       // the share of down ticks at a tilt below the full tilt
  Axis horizontal_;
  Axis vertical_;
};
