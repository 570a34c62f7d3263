#include "sensor/GravityTilt.h"

#include <cmath>

namespace {

double Dot(const Vector3& a, const Vector3& b) {
  return a.X * b.X + a.Y * b.Y + a.Z * b.Z;
}

Vector3 Scaled(const Vector3& a, double factor) {
  return {a.X * factor, a.Y * factor, a.Z * factor};
}

Vector3 Minus(const Vector3& a, const Vector3& b) {
  return {a.X - b.X, a.Y - b.Y, a.Z - b.Z};
}

Vector3 Cross(const Vector3& a, const Vector3& b) {
  return {a.Y * b.Z - a.Z * b.Y, a.Z * b.X - a.X * b.Z, a.X * b.Y - a.Y * b.X};
}

Vector3 Unit(const Vector3& a) {
  return Scaled(a, 1 / std::sqrt(Dot(a, a)));
}

// `axis` with its part along the unit vector `down` taken away: level at rest.
Vector3 Flattened(const Vector3& axis, const Vector3& down) {
  return Minus(axis, Scaled(down, Dot(axis, down)));
}

// The angle in fine units of a count, as finely as the reading gives it.
std::int64_t FineCountsOf(double sine) {
  constexpr double kDegrees = 180 / 3.14159265358979323846;
  const double angle = std::asin(std::fmax(-1.0, std::fmin(1.0, sine))) * kDegrees;
  return std::llround(angle * GravityTilt::kCountsPerDegree * Tilt::kFine);
}

}  // namespace

bool InTheHand(const Vector3& reading, double oneG) {
  const double g = std::sqrt(Dot(reading, reading)) / oneG;
  return g >= kLeastG && g <= kMostG;  // false for NaN too
}

bool GravityTilt::Update(const Vector3& reading) {
  const double length = std::sqrt(Dot(reading, reading));
  if (!std::isfinite(length) || length == 0) {
    return false;
  }
  const Vector3 down = Scaled(reading, 1 / length);
  if (!hasRest_) {
    // Level axes of the rest pose. A screen standing on its side has X along gravity; then
    // its level direction comes from Y instead. Up, the opposite of gravity, completes them.
    const Vector3 up = Scaled(down, -1);
    const Vector3 right = Flattened({1, 0, 0}, down);
    if (Dot(right, right) > 0.05) {
      right_ = Unit(right);
      far_ = Cross(up, right_);
    } else {
      far_ = Unit(Flattened({0, 1, 0}, down));
      right_ = Cross(far_, up);
    }
    hasRest_ = true;
  }
  // Gravity toward the right edge is a right edge down: Right, a negative count.
  tilt_ = Tilt::OfFine(-FineCountsOf(Dot(down, right_)), FineCountsOf(Dot(down, far_)));
  return true;
}
