/*
 * Smooths each axis on its own in 64-bit fixed point. The first reading seeds the state and passes
 * unchanged. Each later one updates the filtered speed first, since that speed sets the cutoff for
 * the value.
 */
#include "steering/Smoothing.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr int kFineShift = 8;  // Tilt::kFine's bits

// α of a low-pass filter with this cutoff, for readings `seconds` apart.
double Alpha(double cutoff, double seconds) {
  return 1.0 / (1.0 + 1.0 / (2 * kPi * cutoff * seconds));
}

std::int64_t Scaled(std::int64_t a, double alpha) {
  return std::llround(static_cast<double>(a) * alpha);
}

}  // namespace

Tilt Smoothing::Next(const Tilt& reading, std::chrono::microseconds since) {
  const std::int64_t h = reading.FineHorizontal();
  const std::int64_t v = reading.FineVertical();
  if (!started_) {
    started_ = true;
    horizontal_ = {h << (kShift - kFineShift), 0};
    vertical_ = {v << (kShift - kFineShift), 0};
    return reading;
  }
  // At least 1 µs, so that two readings with the same time do not divide by zero in Filter().
  const double seconds = static_cast<double>(std::max<std::int64_t>(since.count(), 1)) / 1e6;
  return Tilt::OfFine(Filter(h, seconds, horizontal_), Filter(v, seconds, vertical_));
}

std::int64_t Smoothing::Filter(std::int64_t fine, double seconds, Axis& axis) {
  constexpr int kDown = kShift - kFineShift;
  const std::int64_t change = (fine << kDown) - axis.Value;
  const double rate = static_cast<double>(change) / seconds;
  const double last = static_cast<double>(axis.Speed);
  const double speed = last + Alpha(kDerivativeCutoff, seconds) * (rate - last);
  axis.Speed = std::llround(speed);
  const double countsASecond = std::fabs(speed) / static_cast<double>(std::int64_t{1} << kShift);
  axis.Value += Scaled(change, Alpha(kMinCutoff + kBeta * countsASecond, seconds));
  // Adding half a fine unit before the shift rounds to the nearest: 384 units are 1.5 fine units,
  // and (384 + 128) >> 8 gives 2.
  return (axis.Value + (std::int64_t{1} << (kDown - 1))) >> kDown;
}
