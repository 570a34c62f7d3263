// A response curve: the share u of the way from the dead zone's edge to the full tilt, 0 to 1,
// raised to the power C (--curve, in tenths). At 1.0 it is the share itself, exactly; any other
// curve is a table made once, at the start, so that a tick takes one look-up and no floating
// point. Above 1 a small tilt does less, for fine control near the centre; below 1, more.
#pragma once

#include <cstdint>
#include <vector>

#include "steering/Tilt.h"

class Curve {
 public:
  static constexpr std::int32_t kStraight = 10;  // C = 1.0

  // `span`: how many counts the way has, at least 1.
  Curve(std::int32_t tenths, std::int64_t span);

  // u^C × Scale() for `past` = u × span counts, in fine units (Tilt::kFine a count), 0 to the
  // span's: 0 at 0, Scale() at the span, and never less for a larger `past`. The table holds
  // whole counts, rounded; between two of them the curve is the straight line that joins them,
  // so that every fine unit of a tilt moves it.
  std::int64_t Of(std::int64_t past) const {
    if (straight_) {
      return past;
    }
    const auto count = static_cast<std::size_t>(past >> 8);
    const std::int64_t below = table_[count];
    const std::int64_t fraction = past & (Tilt::kFine - 1);
    return fraction == 0 ? below : below + ((table_[count + 1] - below) * fraction >> 8);
  }
  // Of(span): the span's fine units for the straight line, else 2^30.
  std::int64_t Scale() const { return scale_; }

 private:
  bool straight_;
  std::int64_t scale_;
  std::vector<std::int32_t> table_;
};
