/*
 * Computes the filter's weights once, in the constructor, then smooths each reading with
 * whole-number arithmetic. Next seeds both axes from the first reading after the start or a
 * Restart, and from then on passes each axis to Filter. Filter updates the axis's speed before its
 * value, because the speed picks the weight.
 */
#include "steering/Smoothing.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double kPi = 3.14159265358979323846;

// α of a low-pass filter with this cutoff, for readings `seconds` apart, in 1 / 65536.
std::uint32_t Alpha(double cutoff, double seconds) {
  const double alpha = 1.0 / (1.0 + 1.0 / (2 * kPi * cutoff * seconds));
  return static_cast<std::uint32_t>(std::lround(alpha * 65536.0));
}

// (a × α) / 65536, rounded to the nearest.
std::int64_t Scaled(std::int64_t a, std::uint32_t alpha) {
  return (a * alpha + (std::int64_t{1} << 15)) >> 16;
}

}  // namespace

Smoothing::Smoothing(std::chrono::milliseconds period) {
  const double seconds = std::max<std::int64_t>(period.count(), 1) / 1000.0;
  for (int speed = 0; speed < kSpeeds; ++speed) {
    // The table counts speed per reading but kBeta per second: at 50 ms, 10 counts a reading are
    // 200 a second, a cutoff of 11 Hz.
    alpha_[speed] = Alpha(kMinCutoff + kBeta * (speed / seconds), seconds);
  }
  derivativeAlpha_ = Alpha(kDerivativeCutoff, seconds);
}

Tilt Smoothing::Next(const Tilt& reading) {
  if (!started_) {
    started_ = true;
    horizontal_ = {std::int64_t{reading.Horizontal} << kShift, 0};
    vertical_ = {std::int64_t{reading.Vertical} << kShift, 0};
    return reading;
  }
  return {Filter(reading.Horizontal, horizontal_), Filter(reading.Vertical, vertical_)};
}

std::int32_t Smoothing::Filter(std::int32_t reading, Axis& axis) const {
  const std::int64_t value = std::int64_t{reading} << kShift;
  const std::int64_t change = value - axis.Value;
  axis.Speed += Scaled(change - axis.Speed, derivativeAlpha_);
  // Speeds past the table's end use its last weight.
  const std::int64_t speed = std::min<std::int64_t>(std::llabs(axis.Speed) >> kShift, kSpeeds - 1);
  axis.Value += Scaled(change, alpha_[speed]);
  return static_cast<std::int32_t>((axis.Value + (1 << (kShift - 1))) >> kShift);
}
