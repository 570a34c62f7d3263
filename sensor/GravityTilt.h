// Tilt from a three-axis accelerometer that reports acceleration (the IIO sensors of Linux
// notebooks and tablets), in the counts that the steering's dead zone is made for.
//
// The first good reading is the rest point, as the hdaps driver's calibration is: tilt is
// measured from it, so a notebook that is open or a tablet held at an angle starts level. Level
// makes the next good reading the rest point instead. A
// count is a quarter of a degree, counts = 4 × angle in degrees, so the dead zone's edge, 20
// counts, is a tilt of 5°; the tilt keeps the angle's fraction of a count, as finely as the
// sensor resolves it. (What a degree is in the hdaps sensor's own counts is not
// known here, and nothing relies on the two scales being alike.)
//
// The frame is a screen's: X to its right, Y to its top, Z out of it; a reading points along
// gravity, so lying flat and face up reads Z ≈ -g. Left edge down gives a positive horizontal
// count (the steering holds Left), far edge down a positive vertical count (Up).
#pragma once

#include <cstdint>

#include "steering/Tilt.h"

struct Vector3 {
  double X = 0;
  double Y = 0;
  double Z = 0;
};

// Whether a three-axis accelerometer's reading, in units of which `oneG` is standard gravity,
// is one that a machine in the hand gives: its magnitude from kLeastG to kMostG. Anything else
// is no reading, and the steering's deadline runs: a sensor that is going and answers with
// part of a sample (an old value on one axis, 0 on the others: a small vector pointing
// sideways, which would read as a 90° roll), one that reads nothing at all, or free fall.
inline constexpr double kLeastG = 0.5;
inline constexpr double kMostG = 2.0;
inline constexpr double kStandardGravity = 9.80665;  // m/s², IIO's unit
bool InTheHand(const Vector3& reading, double oneG);

class GravityTilt {
 public:
  static constexpr double kCountsPerDegree = 4.0;

  // False, with nothing changed, for a reading that has no direction (zero or not finite).
  bool Update(const Vector3& reading);

  // The next good reading is the rest point, as the first was.
  void Level() { hasRest_ = false; }

  bool HasRest() const { return hasRest_; }
  // In whole counts, the nearest; Counts() has their fractions too.
  std::int32_t Horizontal() const { return tilt_.Horizontal; }
  std::int32_t Vertical() const { return tilt_.Vertical; }
  const Tilt& Counts() const { return tilt_; }

 private:
  bool hasRest_ = false;
  Vector3 right_;  // at rest: the level direction of the screen's X and Y
  Vector3 far_;
  Tilt tilt_;
};
