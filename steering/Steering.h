// One steering tick: a fresh reading turned into arrow-key presses. Tilt beyond the dead zone
// holds the axis's key down, tilt inside it releases both keys of the axis. No state is kept
// from one tick to the next.
#pragma once

#include <array>
#include <cstdint>

#include "platform/os.h"

class Accelerometer;

struct ArrowKeyEvent {
  BYTE VirtualKey;
  bool KeyUp;

  bool operator==(const ArrowKeyEvent&) const = default;
};

// Two to four events: the horizontal axis's, then the vertical axis's.
struct TickKeys {
  std::array<ArrowKeyEvent, 4> Events;
  int Count = 0;

  const ArrowKeyEvent* begin() const { return Events.data(); }
  const ArrowKeyEvent* end() const { return Events.data() + Count; }
};

// The decision alone: what one tick sends for these tilt values.
TickKeys DecideKeys(std::int32_t HorizontalTilt, std::int32_t VerticalTilt);

// Hands the events to the system's keyboard input, in order.
void SendKeys(const TickKeys& keys);

// The whole tick: read the sensor once, then steer from its values, whatever the read gave.
void SteeringTick(Accelerometer& TiltSensor);
