// How the steering is tuned for a game: which keys, how wide the dead zone, whether a held key
// stays a little longer (hysteresis), whether the keys pulse in proportion to the tilt, the
// tilt at which the analog outputs are full and how they respond on the way there, and which
// axes steer at all. With nothing tuned, the steering is the arrow keys, held beyond ±20
// counts, on both axes.
#pragma once

#include <cstdint>

#include "steering/Key.h"

// The axes that steer; the other one is never steered, by keys, stick or pointer.
enum class Axes { Both, Horizontal, Vertical };

struct Tuning {
  static constexpr std::int32_t kDeadZone = 20;
  static constexpr std::int32_t kMouseSpeed = 48;

  KeySet Keys;
  std::int32_t DeadZone = kDeadZone;  // strictly beyond it, a key is held
  std::int32_t Hysteresis = 0;        // a held key stays while beyond DeadZone - Hysteresis
  bool Pulse = false;
  // With Pulse: down on every tick from here; for the stick and the pointer: full. 0: 4 ×
  // DeadZone.
  std::int32_t FullTilt = 0;
  std::int32_t MouseSpeed = 0;  // pixels in 50 ms at the full tilt; 0: kMouseSpeed
  // The stick's and the pointer's response past the dead zone: from StickFloor percent of full
  // just outside it, along a curve of exponent Curve / 10, to full at the full tilt; each axis
  // then scaled by its speed, in percent. The curve also shapes --pulse's share of down ticks.
  std::int32_t StickFloor = 0;
  std::int32_t Curve = 10;
  std::int32_t HorizontalSpeed = 100;
  std::int32_t VerticalSpeed = 100;
  Axes Steered = Axes::Both;

  std::int32_t FullTiltOrDefault() const { return FullTilt != 0 ? FullTilt : 4 * DeadZone; }
  std::int32_t PointerSpeed() const { return MouseSpeed != 0 ? MouseSpeed : kMouseSpeed; }
  bool SteersHorizontal() const { return Steered != Axes::Vertical; }
  bool SteersVertical() const { return Steered != Axes::Horizontal; }
};
