// Which steering axes to flip, for drivers whose signs differ from the usual.
#pragma once

#include <cstdint>
#include <limits>

namespace linuxos {

struct Inversion {
  bool Horizontal = false;
  bool Vertical = false;

  // Negation saturates, so that the most negative count turns into the most positive.
  static std::int32_t Flipped(std::int32_t tilt) {
    return tilt == std::numeric_limits<std::int32_t>::min()
               ? std::numeric_limits<std::int32_t>::max()
               : -tilt;
  }

  void Apply(std::int32_t& vertical, std::int32_t& horizontal) const {
    if (Vertical) {
      vertical = Flipped(vertical);
    }
    if (Horizontal) {
      horizontal = Flipped(horizontal);
    }
  }
};

}  // namespace linuxos
