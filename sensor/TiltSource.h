// Every accelerometer, behind one interface: the notebook's driver device and Windows' Sensor
// API, hdaps and IIO on Linux, and what is built of them (the reader thread, the choice among
// sensors that come and go). Counts are those the steering's dead zone is made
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
};
