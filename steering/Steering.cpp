/*
 * Turns a tilt into one tick's key events, either without state in DecideKeys() or through the
 * state that Steering keeps per axis. DecideTuned() picks holding or pulsing for both axes,
 * SteerAxes() runs it on those that steer, and SideOf() applies the dead zone and hysteresis. Each
 * tuned decision starts from the side the last one stored, so tilts must come in tick order.
 */
#include "steering/Steering.h"

TickKeys DecideKeys(const Tilt& tilt, const Tuning& tuning, bool releaseOtherSideFirst) {
  TickKeys keys;
  if (tuning.SteersHorizontal()) {
    DecideAxis(tilt.FineHorizontal(), std::int64_t{tuning.DeadZone} * Tilt::kFine, tuning.Keys.Left,
               tuning.Keys.Right, keys, releaseOtherSideFirst);
  }
  if (tuning.SteersVertical()) {
    DecideAxis(tilt.FineVertical(), std::int64_t{tuning.DeadZone} * Tilt::kFine, tuning.Keys.Up,
               tuning.Keys.Down, keys, releaseOtherSideFirst);
  }
  return keys;
}

TickKeys Steering::DecideTuned(const Tilt& tilt) {
  TickKeys keys;
  if (tuning_.Pulse) {
    SteerAxes<&Steering::PulseAxis>(tilt, keys);
  } else {
    SteerAxes<&Steering::HoldAxis>(tilt, keys);
  }
  return keys;
}

template <Steering::AxisDecision Decide>
void Steering::SteerAxes(const Tilt& tilt, TickKeys& keys) {
  const Axes steered = tuning_.Steered;
  if (steered != Axes::Vertical) {
    (this->*Decide)(tilt.FineHorizontal(), tuning_.Keys.Left, tuning_.Keys.Right, horizontal_,
                    keys);
  }
  if (steered != Axes::Horizontal) {
    (this->*Decide)(tilt.FineVertical(), tuning_.Keys.Up, tuning_.Keys.Down, vertical_, keys);
  }
}

// Pulsed, the side that the last tick pressed; held, the side decided.
std::uint8_t Steering::HeldTuned() const {
  return tuning_.Pulse ? HeldOf(horizontal_.Held, vertical_.Held)
                       : HeldOf(horizontal_.Side, vertical_.Side);
}

int Steering::SideOf(std::int64_t tilt, int heldSide) const {
  // With a dead zone of 20 and a hysteresis of 5, a new side needs more than 20 counts, a held one
  // only more than 15.
  if (tilt > zone_ || (heldSide > 0 && tilt > keep_)) {
    return 1;
  }
  if (tilt < -zone_ || (heldSide < 0 && tilt < -keep_)) {
    return -1;
  }
  return 0;
}

// Held keys: the side decided already is a tilt beyond a dead zone of 0.
void Steering::HoldAxis(std::int64_t tilt, Key positiveKey, Key negativeKey, Axis& axis,
                        TickKeys& keys) const {
  axis.Side = SideOf(tilt, axis.Side);
  DecideAxis(axis.Side, 0, positiveKey, negativeKey, keys, releaseOtherSideFirst_);
}

void Steering::PulseAxis(std::int64_t tilt, Key positiveKey, Key negativeKey, Axis& axis,
                         TickKeys& keys) const {
  const int side = SideOf(tilt, axis.Side);
  bool down = false;
  if (side != 0) {
    const std::int64_t magnitude = side > 0 ? tilt : -tilt;
    if (magnitude >= fullTilt_) {
      down = true;
    } else {
      const std::int64_t share = pulseCurve_.Of(magnitude);  // of pulseCurve_.Scale()
      const std::int64_t whole = pulseCurve_.Scale();
      if (axis.Side != side) {
        // With a share of a quarter, this starts at three quarters and presses at once, then on
        // every fourth tick while the tilt stands.
        axis.Accumulated = whole - share;  // so that the first tick on this side presses
      }
      axis.Accumulated += share;
      down = axis.Accumulated >= whole;
      if (down) {
        axis.Accumulated -= whole;
      }
    }
  }
  // Stored on released ticks too, so that the next tick on this side goes on accumulating instead
  // of pressing afresh.
  axis.Side = side;
  if (!down) {
    keys.Add(positiveKey, true);
    keys.Add(negativeKey, true);
    axis.Held = 0;
    return;
  }
  // Only a direct change of sides needs this: a tick that was not down has released both keys and
  // set Held to 0.
  if (axis.Held == -side) {
    keys.Add(side > 0 ? negativeKey : positiveKey, true);
  }
  keys.Add(side > 0 ? positiveKey : negativeKey, false);
  axis.Held = side;
}
