// How the steering is tuned for a game: which keys, how wide the dead zone, whether a held key
// stays a little longer (hysteresis), whether the keys pulse in proportion to the tilt, and the
// tilt at which the analog outputs are full. With nothing tuned, the steering is the arrow
// keys, held beyond ±20 counts.
#pragma once

#include <cstdint>

#include "steering/Key.h"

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
  std::int32_t MouseSpeed = 0;  // pixels a tick at the full tilt; 0: kMouseSpeed

  std::int32_t FullTiltOrDefault() const { return FullTilt != 0 ? FullTilt : 4 * DeadZone; }
  std::int32_t PointerSpeed() const { return MouseSpeed != 0 ? MouseSpeed : kMouseSpeed; }
};
