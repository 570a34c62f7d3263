// --smooth: the One Euro filter (Casiez, Roussel and Vogel, CHI 2012) on each axis of the tilt,
// before the decision. It is a low-pass filter whose cutoff rises with the speed of the tilt:
// at rest it smooths hard, so the sensor's noise of a few counts stops shaking the stick and
// the pointer; in a quick tilt it follows at once, so the keys and the stick lag it by no more
// than a reading.
//
// For each reading x, taken `period` after the one before:
//   dx  = low-pass, cutoff kDerivativeCutoff, of (x - x̂ before) / period
//   fc  = kMinCutoff + kBeta × |dx|
//   x̂   = x̂ before + α (x - x̂ before), α = 1 / (1 + 1 / (2π fc period))
// The first reading passes as it is. In fixed point (a count is 256 units), with α from a table
// made at the start over the speeds that matter: a reading costs a few multiplications and no
// allocation.
#pragma once

#include <array>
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

  explicit Smoothing(std::chrono::milliseconds period);

  // The tilt smoothed, for a reading `period` after the last.
  Tilt Next(const Tilt& reading);
  // From the next reading on, as if it were the first (a new sensor, or a level).
  void Restart() { started_ = false; }

 private:
  static constexpr int kShift = 8;        // fixed point: 256 units a count
  static constexpr int kAlphaShift = 16;  // α in 1 / 65536
  static constexpr int kSpeeds = 1024;    // α for |dx| from 0 to kSpeeds - 1 counts a reading

  struct Axis {
    std::int64_t Value = 0;  // x̂, in units
    std::int64_t Speed = 0;  // dx, in units a reading
  };
  std::int32_t Filter(std::int32_t reading, Axis& axis) const;

  std::array<std::uint32_t, kSpeeds> alpha_{};  // by |dx| in counts a reading
  std::uint32_t derivativeAlpha_ = 0;
  bool started_ = false;
  Axis horizontal_;
  Axis vertical_;
};
