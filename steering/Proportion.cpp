#include "steering/Proportion.h"

#include <algorithm>

namespace {

// How far past the dead zone the tilt is, up to the full tilt: 0 to `span`.
std::int64_t Past(std::int32_t tilt, std::int32_t deadZone, std::int64_t span) {
  const std::int64_t magnitude = tilt < 0 ? -std::int64_t{tilt} : std::int64_t{tilt};
  return std::clamp<std::int64_t>(magnitude - deadZone, 0, span);
}

// The full tilt's distance past the dead zone; with a dead zone of 0 and no --full-tilt, the
// full tilt is 0 too, and any tilt is full.
std::int64_t Span(std::int32_t deadZone, std::int32_t fullTilt) {
  return std::max<std::int64_t>(std::int64_t{fullTilt} - deadZone, 1);
}

}  // namespace

std::int32_t Proportion(std::int32_t tilt, std::int32_t deadZone, std::int32_t fullTilt,
                        std::int32_t full) {
  const std::int64_t span = Span(deadZone, fullTilt);
  const auto value = static_cast<std::int32_t>(full * Past(tilt, deadZone, span) / span);
  return tilt < 0 ? -value : value;
}

StickPosition StickOf(const Tilt& tilt, const Tuning& tuning) {
  const std::int32_t zone = tuning.DeadZone;
  const std::int32_t full = tuning.FullTiltOrDefault();
  // Left and Up are the positive tilts; the stick counts them negative.
  return {-Proportion(tilt.Horizontal, zone, full, StickPosition::kFull),
          -Proportion(tilt.Vertical, zone, full, StickPosition::kFull)};
}

PointerMotion::PointerMotion(const Tuning& tuning)
    : deadZone_(tuning.DeadZone),
      span_(Span(tuning.DeadZone, tuning.FullTiltOrDefault())),
      speed_(tuning.PointerSpeed()) {}

std::int32_t PointerMotion::Step(std::int32_t tilt, Axis& axis) const {
  const std::int64_t past = Past(tilt, deadZone_, span_);
  if (past == 0) {
    axis.Kept = 0;  // still; the next tilt starts afresh
    return 0;
  }
  // Left and Up are the positive tilts, and move towards smaller coordinates.
  axis.Kept += tilt > 0 ? -speed_ * past : speed_ * past;
  const std::int64_t pixels = axis.Kept / span_;  // towards zero: the same both ways
  axis.Kept -= pixels * span_;
  return static_cast<std::int32_t>(pixels);
}

PointerMotion::Move PointerMotion::Next(const Tilt& tilt) {
  return {Step(tilt.Horizontal, horizontal_), Step(tilt.Vertical, vertical_)};
}
