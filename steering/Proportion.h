// Tilt as analog values instead of keys: a gamepad's stick (--gamepad) and the pointer's speed
// (--mouse). Both follow one response: 0 within the dead zone; past it, from a floor (the
// anti-dead-zone, for games with a dead zone of their own) along a curve to full at the full
// tilt; each axis scaled by its speed, and an axis that does not steer always 0. The tilt that
// presses Left moves the stick and the pointer left, the one that presses Up moves them up:
// both are negative there, as the kernel's gamepads and the screen's coordinates count.
#pragma once

#include <chrono>
#include <cstdint>

#include "steering/Curve.h"
#include "steering/Tilt.h"
#include "steering/Tuning.h"

// The response of one tilt on one axis, f in [-1, 1] (up to ±4 with an axis's speed): with
// u = (|tilt| − dead zone) / (full tilt − dead zone), clamped to [0, 1], and the floor F,
// f = sign(tilt) × (F + (1 − F) × u^curve) × speed beyond the dead zone, 0 within it. Kept in
// whole numbers, f = Of(...) / Denominator(), so that with nothing tuned the values are the
// plain proportion exactly. The tilt is taken in its fine units, so every fine unit of a sensor
// that resolves them moves the response.
class Response {
 public:
  explicit Response(const Tuning& tuning);

  std::int64_t Horizontal(const Tilt& tilt) const {
    return Of(tilt.FineHorizontal(), horizontalSpeed_);
  }
  std::int64_t Vertical(const Tilt& tilt) const { return Of(tilt.FineVertical(), verticalSpeed_); }
  std::int64_t Denominator() const { return denominator_; }

 private:
  std::int64_t Of(std::int64_t tilt, std::int64_t speed) const;

  std::int64_t deadZone_;  // in fine units
  std::int64_t span_;      // full tilt − dead zone, at least a count, in fine units
  std::int64_t floor_;     // percent
  Curve curve_;
  std::int64_t horizontalSpeed_;  // percent; 0 for an axis that does not steer
  std::int64_t verticalSpeed_;
  std::int64_t denominator_;
};

// The stick's axes, -32767 to 32767: X from the horizontal tilt, Y from the vertical.
struct StickPosition {
  static constexpr std::int32_t kFull = 32767;

  std::int32_t X = 0;
  std::int32_t Y = 0;

  bool operator==(const StickPosition&) const = default;
};

// ±32767 × f, truncated, and no further than full.
StickPosition StickOf(const Tilt& tilt, const Response& response);

// The pointer's move, in whole pixels: --mouse-speed × f every 50 ms, so a move for a time t
// since the one before is --mouse-speed × f × t / 50 ms, however the readings arrive. The time
// is counted in whole milliseconds, the rest of one carried to the next move, and so are the
// fractions of a pixel, so that a small tilt, or a short time, moves the pointer slowly rather
// than not at all; within the dead zone it stays still.
class PointerMotion {
 public:
  static constexpr std::chrono::milliseconds kSpeedTime{50};  // --mouse-speed is pixels in this
  // The longest time that one move stands for: a pointer moved by a timer of its own is moved
  // more often than this, and a longer gap is no tilt that stood.
  static constexpr std::chrono::milliseconds kLongestMove{100};

  explicit PointerMotion(const Tuning& tuning);

  struct Move {
    std::int32_t Dx = 0;
    std::int32_t Dy = 0;

    bool operator==(const Move&) const = default;
  };
  // The move for `tilt` held for `elapsed` (at most kLongestMove of it counts).
  Move Next(const Tilt& tilt, std::chrono::microseconds elapsed = kSpeedTime);
  // Whether the last tilt moves the pointer, however little: past the dead zone, on an axis
  // that steers.
  bool Moving() const { return moving_; }

 private:
  struct Axis {
    std::int64_t Kept = 0;  // the fraction not yet moved, in 1 / Denominator() / 50 pixels
  };
  std::int32_t Step(std::int64_t fraction, std::int64_t ms, Axis& axis) const;

  Response response_;
  std::int64_t speed_;                 // --mouse-speed
  std::chrono::microseconds time_{0};  // the time not yet moved for, less than a millisecond
  bool moving_ = false;
  Axis horizontal_;
  Axis vertical_;
};
