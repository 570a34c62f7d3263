// Every accelerometer, behind one interface: the notebook's driver device and Windows' Sensor
// API, hdaps and IIO on Linux, and what is built of them (the reader thread, the choice among
// sensors that come and go). Counts are those the steering's dead zone is made
// for, relative to the position that counts as level.
#pragma once

#include <chrono>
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

  // Whether the source can pace the steering, as the native program's sensors can: from then
  // on each sample is handed to `steer` in the Dispatch that finds it (and where samples stop,
  // the level of the 250 ms deadline), and the window's timer is not needed. False by default:
  // the timer ticks, each tick Read. Where a source that paced can no longer (a sensor that
  // takes over cannot wake the loop), it calls `lost` once, and the timer ticks from then on.
  using Steer = std::function<void(const Tilt&)>;
  virtual bool Pace(Steer /*steer*/, std::function<void()> /*lost*/ = {}) { return false; }

  // What the caller's event loop watches, as it watches libinput's context: one descriptor,
  // readable when Dispatch has something to take (-1 where there is none), and the time by
  // which Dispatch is to run anyway (the deadline of a sensor gone silent; max where there is
  // none), asked again before each wait. Dispatch never waits; it says whether it took
  // anything (a sample, the deadline's level, news of the sensors).
  using Clock = std::chrono::steady_clock;
  virtual int Fd() const { return -1; }
  virtual Clock::time_point Deadline() const { return Clock::time_point::max(); }
  virtual bool Dispatch() { return false; }

  // Gives up what another program has a better claim to (a sensor hub's buffer, once
  // iio-sensor-proxy runs) and reads on without it; `why` is said once.
  virtual void Yield(const char* /*why*/) {}
};
