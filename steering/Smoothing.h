// --smooth: the One Euro filter (Casiez, Roussel and Vogel, CHI 2012) on each axis of the tilt,
// before the decision. It is a low-pass filter whose cutoff rises with the speed of the tilt:
// at rest it smooths hard, so the sensor's noise of a few counts stops shaking the stick and
// the pointer; in a quick tilt it follows at once, so the keys and the stick lag it by no more
// than a reading.
//
// For each reading x, taken a time T after the one before:
//   dx  = low-pass, cutoff kDerivativeCutoff, of (x - x̂ before) / T
//   fc  = kMinCutoff + kBeta × |dx|
//   x̂   = x̂ before + α (x - x̂ before), α = 1 / (1 + 1 / (2π fc T))
// T is the readings' own: a sensor that sends nothing while still, or readings that come
// unevenly, are filtered by the time that really passed. The first reading passes as it is.
// The tilt is kept in fixed point, 65536 units a count, and comes out in the tilt's fine units.
#pragma once

#include <chrono>
#include <cstdint>

#include "steering/Tilt.h"

class Smoothing {
 public:
  // The two parameters, measured (README, "Smoothing"): the cutoff at rest, in hertz, and how
  // fast it rises with the speed, in hertz per count a second.
  static constexpr double kMinCutoff = 1.0;
  static constexpr double kBeta = 0.05;
  static constexpr double kDerivativeCutoff = 1.0;

  // The tilt smoothed, for a reading `since` after the last (a time of 0 counts as 1 µs).
  Tilt Next(const Tilt& reading, std::chrono::microseconds since);
  // From the next reading on, as if it were the first (a new sensor, or a level).
  void Restart() { started_ = false; }

 private:
  static constexpr int kShift = 16;  // fixed point: 65536 units a count

  struct Axis {
    std::int64_t Value = 0;  // x̂, in units
    std::int64_t Speed = 0;  // dx, in units a second
  };
  static std::int64_t Filter(std::int64_t fine, double seconds, Axis& axis);

  bool started_ = false;
  Axis horizontal_;
  Axis vertical_;
};
