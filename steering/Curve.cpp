/*
 * Fills the table that Of() looks up, one power per whole count, unless the curve is straight.
 */
#include "steering/Curve.h"

#include <cmath>

Curve::Curve(std::int32_t tenths, std::int64_t span)
    : straight_(tenths == kStraight), scale_(span * Tilt::kFine) {
  if (straight_) {
    return;
  }
  scale_ = std::int64_t{1} << 30;
  const double exponent = tenths / 10.0;
  // One entry past the span, so that a full tilt has its own.
  table_.resize(static_cast<std::size_t>(span) + 1);
  for (std::int64_t past = 0; past <= span; ++past) {
    const double share = static_cast<double>(past) / static_cast<double>(span);
    table_[static_cast<std::size_t>(past)] = static_cast<std::int32_t>(
        std::lround(std::pow(share, exponent) * static_cast<double>(scale_)));
  }
}
