// A source of tilt counts other than the notebook's device: the system's own accelerometer,
// however the platform reads it. Its counts are those the steering's dead zone is made for,
// as the device's readings are, relative to the position that counts as level.
#pragma once

#include <cstdint>

class TiltSource {
 public:
  virtual ~TiltSource() = default;

  // Whether it steers now or may yet; once false, it stays false.
  virtual bool HasSensor() const { return true; }

  // One tick's reading. On success both values are replaced; otherwise both stay.
  virtual void Update(std::int32_t& verticalTilt, std::int32_t& horizontalTilt) = 0;

  // The position of the next good reading is level from then on (tiltkeys --level).
  virtual void Level() = 0;
};
