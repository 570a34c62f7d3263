// A response curve: the share u of the way from the dead zone's edge to the full tilt, 0 to 1,
// raised to the power C (--curve, in tenths). At 1.0 it is the share itself, exactly; any other
// curve is a table made once, at the start, so that a tick takes one look-up and no floating
// point. Above 1 a small tilt does less, for fine control near the centre; below 1, more.
#pragma once

#include <cstdint>
#include <vector>

class Curve {
 public:
  static constexpr std::int32_t kStraight = 10;  // C = 1.0

  // `span`: how many counts the way has, at least 1.
  Curve(std::int32_t tenths, std::int64_t span);

  // u^C × Scale(), rounded, for `past` = u × span counts, 0 to the span: 0 at 0, Scale() at the
  // span, and never less for a larger `past`.
  std::int64_t Of(std::int64_t past) const {
    return straight_ ? past : table_[static_cast<std::size_t>(past)];
  }
  // Of(span): the span itself for the straight line, else 2^30.
  std::int64_t Scale() const { return scale_; }

 private:
  bool straight_;
  std::int64_t scale_;
  std::vector<std::int32_t> table_;
};
