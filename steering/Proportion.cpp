#include "steering/Proportion.h"

#include <algorithm>

namespace {

constexpr std::int64_t kWhole = 100;  // the floor's and the speeds' percent

// The full tilt's distance past the dead zone, in counts; with a dead zone of 0 and no
// --full-tilt, the full tilt is 0 too, and any tilt is full.
std::int64_t Span(const Tuning& tuning) {
  return std::max<std::int64_t>(std::int64_t{tuning.FullTiltOrDefault()} - tuning.DeadZone, 1);
}

}  // namespace

Response::Response(const Tuning& tuning)
    : deadZone_(std::int64_t{tuning.DeadZone} * Tilt::kFine),
      span_(Span(tuning) * Tilt::kFine),
      floor_(tuning.StickFloor),
      curve_(tuning.Curve, Span(tuning)),
      horizontalSpeed_(tuning.SteersHorizontal() ? tuning.HorizontalSpeed : 0),
      verticalSpeed_(tuning.SteersVertical() ? tuning.VerticalSpeed : 0),
      denominator_(kWhole * kWhole * curve_.Scale()) {}

std::int64_t Response::Of(std::int64_t tilt, std::int64_t speed) const {
  const std::int64_t magnitude = tilt < 0 ? -tilt : tilt;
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
  return {axis(response.Horizontal(tilt)), axis(response.Vertical(tilt))};
}

PointerMotion::PointerMotion(const Tuning& tuning)
    : response_(tuning), speed_(tuning.PointerSpeed()) {}

std::int32_t PointerMotion::Step(std::int64_t fraction, std::int64_t ms, Axis& axis) const {
  if (fraction == 0) {
    axis.Kept = 0;  // still; the next tilt starts afresh
    return 0;
  }
  // Left and Up are the positive tilts, and move towards smaller coordinates.
  const std::int64_t whole = response_.Denominator() * kSpeedTime.count();
  axis.Kept -= speed_ * fraction * ms;
  const std::int64_t pixels = axis.Kept / whole;  // towards zero: the same both ways
  axis.Kept -= pixels * whole;
  return static_cast<std::int32_t>(pixels);
}

PointerMotion::Move PointerMotion::Next(const Tilt& tilt, std::chrono::microseconds elapsed) {
  using std::chrono::milliseconds;
  time_ += std::clamp<std::chrono::microseconds>(elapsed, {}, kLongestMove);
  const milliseconds ms = std::chrono::duration_cast<milliseconds>(time_);
  time_ -= ms;
  const std::int64_t horizontal = response_.Horizontal(tilt);
  const std::int64_t vertical = response_.Vertical(tilt);
  moving_ = horizontal != 0 || vertical != 0;
  return {Step(horizontal, ms.count(), horizontal_), Step(vertical, ms.count(), vertical_)};
}
