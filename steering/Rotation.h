// The tilt in the frame of the picture as the user sees it, for a screen turned by r quarter
// turns, counted as RandR, Wayland's wl_output transform and Windows' DMDO_* count them: at
// r = 1 (RandR's "left", DMDO_90) the picture's top is at the device's left edge, so the device's
// left edge down is the picture's far edge down, Up.
//
//   r  left edge down  right edge down  far edge down  near edge down
//   0  Left            Right            Up             Down
//   1  Up              Down             Right          Left
//   2  Right           Left             Down           Up
//   3  Down            Up               Left           Right
#pragma once

#include <cstdint>
#include <limits>

#include "steering/Tilt.h"

// Negation that saturates: the most negative count turns into the most positive.
inline std::int32_t Negated(std::int32_t count) {
  return count == std::numeric_limits<std::int32_t>::min()
             ? std::numeric_limits<std::int32_t>::max()
             : -count;
}

inline Tilt Rotated(const Tilt& tilt, int quarterTurns) {
  const std::int32_t h = tilt.HorizontalFraction;
  const std::int32_t v = tilt.VerticalFraction;
  switch (quarterTurns & 3) {
    case 1:
      return {Negated(tilt.Vertical), tilt.Horizontal, -v, h};
    case 2:
      return {Negated(tilt.Horizontal), Negated(tilt.Vertical), -h, -v};
    case 3:
      return {tilt.Vertical, Negated(tilt.Horizontal), v, -h};
    default:
      return tilt;
  }
}
