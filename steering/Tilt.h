// The tilt of the machine, in counts from the position that counts as level: horizontal, then
// vertical, in that order everywhere. A positive horizontal count is the left edge down (it
// presses Left), a positive vertical count the far edge down (it presses Up).
//
// A sensor that resolves finer than a count (an IIO accelerometer) gives the rest as a
// fraction: the tilt is Horizontal + HorizontalFraction / kFine counts, the whole counts the
// nearest. Sensors of whole counts (hdaps, the notebook's driver device) leave the fractions 0,
// and everything steers with them exactly as with whole counts.
#pragma once

#include <cstdint>

struct Tilt {
  static constexpr std::int32_t kFine = 256;  // a count's fine units

  std::int32_t Horizontal = 0;
  std::int32_t Vertical = 0;
  std::int32_t HorizontalFraction = 0;  // -kFine / 2 to kFine / 2, in 1 / kFine of a count
  std::int32_t VerticalFraction = 0;

  bool operator==(const Tilt&) const = default;

  // The tilt in fine units, kFine a count.
  std::int64_t FineHorizontal() const { return Fine(Horizontal, HorizontalFraction); }
  std::int64_t FineVertical() const { return Fine(Vertical, VerticalFraction); }
  // A tilt of `horizontal` and `vertical` fine units.
  static Tilt OfFine(std::int64_t horizontal, std::int64_t vertical) {
    const auto whole = [](std::int64_t fine) {
      return static_cast<std::int32_t>((fine + kFine / 2) >> 8);  // the nearest count
    };
    const std::int32_t h = whole(horizontal);
    const std::int32_t v = whole(vertical);
    return {h, v, static_cast<std::int32_t>(horizontal - std::int64_t{h} * kFine),
            static_cast<std::int32_t>(vertical - std::int64_t{v} * kFine)};
  }

 private:
  static std::int64_t Fine(std::int32_t whole, std::int32_t fraction) {
    return std::int64_t{whole} * kFine + fraction;
  }
};
static_assert(Tilt::kFine == 1 << 8, "OfFine shifts by the fine units' bits");
