#include "steering/Proportion.h"

#include <algorithm>

namespace {

constexpr std::int64_t kWhole = 100;  // the floor's and the speeds' percent

// The full tilt's distance past the dead zone; with a dead zone of 0 and no --full-tilt, the
// full tilt is 0 too, and any tilt is full.
std::int64_t Span(const Tuning& tuning) {
  return std::max<std::int64_t>(std::int64_t{tuning.FullTiltOrDefault()} - tuning.DeadZone, 1);
}

}  // namespace

Response::Response(const Tuning& tuning)
    : deadZone_(tuning.DeadZone),
      span_(Span(tuning)),
      floor_(tuning.StickFloor),
      curve_(tuning.Curve, span_),
      horizontalSpeed_(tuning.SteersHorizontal() ? tuning.HorizontalSpeed : 0),
      verticalSpeed_(tuning.SteersVertical() ? tuning.VerticalSpeed : 0),
      denominator_(kWhole * kWhole * curve_.Scale()) {}

std::int64_t Response::Of(std::int32_t tilt, std::int64_t speed) const {
  const std::int64_t magnitude = tilt < 0 ? -std::int64_t{tilt} : std::int64_t{tilt};
  if (magnitude <= deadZone_) {
    return 0;
  }
  const std::int64_t past = std::min(magnitude - deadZone_, span_);
  const std::int64_t f = speed * (floor_ * curve_.Scale() + (kWhole - floor_) * curve_.Of(past));
  return tilt < 0 ? -f : f;
}

StickPosition StickOf(const Tilt& tilt, const Response& response) {
  const auto axis = [&response](std::int64_t fraction) {
    // Left and Up are the positive tilts; the stick counts them negative.
    const std::int64_t value = -StickPosition::kFull * fraction / response.Denominator();
    return static_cast<std::int32_t>(
        std::clamp<std::int64_t>(value, -StickPosition::kFull, StickPosition::kFull));
  };
  return {axis(response.Horizontal(tilt.Horizontal)), axis(response.Vertical(tilt.Vertical))};
}

PointerMotion::PointerMotion(const Tuning& tuning, std::int64_t tickMs)
    : response_(tuning), speed_(tuning.PointerSpeed() * tickMs) {}

std::int32_t PointerMotion::Step(std::int64_t fraction, Axis& axis) const {
  if (fraction == 0) {
    axis.Kept = 0;  // still; the next tilt starts afresh
    return 0;
  }
  // Left and Up are the positive tilts, and move towards smaller coordinates.
  const std::int64_t whole = response_.Denominator() * kSpeedMs;
  axis.Kept -= speed_ * fraction;
  const std::int64_t pixels = axis.Kept / whole;  // towards zero: the same both ways
  axis.Kept -= pixels * whole;
  return static_cast<std::int32_t>(pixels);
}

PointerMotion::Move PointerMotion::Next(const Tilt& tilt) {
  return {Step(response_.Horizontal(tilt.Horizontal), horizontal_),
          Step(response_.Vertical(tilt.Vertical), vertical_)};
}
