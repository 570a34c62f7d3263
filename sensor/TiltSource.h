// Every accelerometer, behind one interface: the notebook's driver device and Windows' Sensor
// API, hdaps and IIO on Linux, and what is built of them (the reader thread, the choice among
// sensors that come and go, the inversion). Counts are those the steering's dead zone is made
// for, relative to the position that counts as level.
#pragma once

#include "steering/Tilt.h"

class TiltSource {
 public:
  virtual ~TiltSource() = default;

  // One reading: true with `tilt` replaced; false, with `tilt` as it was, where it failed.
  virtual bool Read(Tilt& tilt) = 0;

  // The position of the next good reading is level from then on (tiltkeys --level).
  virtual void Level() = 0;

  // The screen's picture is turned by `quarterTurns` now (--rotate auto): the readings from the
  // next on are in its frame. True where that changed the frame, which only the frame's source
  // (sensor/Frame.h) has.
  virtual bool Turn(int /*quarterTurns*/) { return false; }
};
