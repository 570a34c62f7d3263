// Tilt as analog values instead of keys: a gamepad's stick (--gamepad) and the pointer's speed
// (--mouse). Both are 0 within the dead zone, grow in proportion to the tilt past it, and are
// full from the full tilt on. The tilt that presses Left moves the stick and the pointer left,
// the one that presses Up moves them up: both are negative there, as the kernel's gamepads and
// the screen's coordinates count.
#pragma once

#include <cstdint>

#include "steering/Tilt.h"
#include "steering/Tuning.h"

// `full` × (|tilt| − dead zone) / (full tilt − dead zone), truncated, with the tilt's sign; 0
// within the dead zone, ±`full` from the full tilt on.
std::int32_t Proportion(std::int32_t tilt, std::int32_t deadZone, std::int32_t fullTilt,
                        std::int32_t full);

// The stick's axes, -32767 to 32767: X from the horizontal tilt, Y from the vertical.
struct StickPosition {
  static constexpr std::int32_t kFull = 32767;

  std::int32_t X = 0;
  std::int32_t Y = 0;

  bool operator==(const StickPosition&) const = default;
};

StickPosition StickOf(const Tilt& tilt, const Tuning& tuning);

// The pointer's move for each tick, in whole pixels, up to --mouse-speed a tick at the full
// tilt. The fractions of a pixel are kept from tick to tick, so that a small tilt moves the
// pointer slowly rather than not at all; within the dead zone it stays still.
class PointerMotion {
 public:
  explicit PointerMotion(const Tuning& tuning);

  struct Move {
    std::int32_t Dx = 0;
    std::int32_t Dy = 0;

    bool operator==(const Move&) const = default;
  };
  Move Next(const Tilt& tilt);

 private:
  struct Axis {
    std::int64_t Kept = 0;  // the fraction not yet moved, in 1 / (full tilt − dead zone) pixels
  };
  std::int32_t Step(std::int32_t tilt, Axis& axis) const;

  std::int32_t deadZone_;
  std::int64_t span_;   // full tilt − dead zone
  std::int64_t speed_;  // pixels a tick at the full tilt
  Axis horizontal_;
  Axis vertical_;
};
