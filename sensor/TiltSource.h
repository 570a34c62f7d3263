// Every accelerometer, behind one interface: the notebook's driver device and Windows' Sensor
// API, hdaps and IIO on Linux, and what is built of them (the reader thread, the choice among
// sensors that come and go). Counts are those the steering's dead zone is made
// for, relative to the position that counts as level.
#pragma once

#include <functional>
#include <string_view>

#include "steering/Tilt.h"

// What the view says of the sensor that is read: its name, empty where none is, and how many
// counts make a degree, 0 where its scale is not known (hdaps, the notebook's driver device).
// Change is different whenever the name or the scale is, so that a look each tick compares a
// number, not the name.
struct SensorShown {
  std::string_view Name;
  int CountsPerDegree = 0;
  unsigned Change = 0;
};

class TiltSource {
 public:
  virtual ~TiltSource() = default;

  // One reading: true with `tilt` replaced; false, with `tilt` as it was, where it failed.
  virtual bool Read(Tilt& tilt) = 0;

  // The position of the next good reading is level from then on (tiltkeys --level).
  virtual void Level() = 0;

  // The sensor read now; its name stays valid while the same sensor is read.
  virtual SensorShown Shown() const { return {}; }

  // Whether the source can pace the steering: `ready` is then called on the event loop for
  // each new reading as it comes (and where readings stop, at the deadline that releases the
  // keys), and the window's timer is not needed. False by default: the timer ticks. Where a
  // source that paced can no longer (a sensor that takes over cannot wake the loop), it calls
  // `lost` once, and the timer ticks from then on.
  virtual bool Pace(std::function<void()> /*ready*/, std::function<void()> /*lost*/ = {}) {
    return false;
  }
};
