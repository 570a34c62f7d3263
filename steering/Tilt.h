// The tilt of the machine, in counts from the position that counts as level: horizontal, then
// vertical, in that order everywhere. A positive horizontal count is the left edge down (it
// presses Left), a positive vertical count the far edge down (it presses Up).
#pragma once

#include <cstdint>

struct Tilt {
  std::int32_t Horizontal = 0;
  std::int32_t Vertical = 0;

  bool operator==(const Tilt&) const = default;
};
