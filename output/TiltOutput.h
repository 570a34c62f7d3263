// Every way out, behind one interface: the keys (over a key sink), the pointer and a gamepad's
// stick (over theirs). A tick hands its tilt to the one output that the program was built with.
#pragma once

#include <cstdint>

#include "steering/Tilt.h"

// The keys that the decision holds, for the view: a bit each, left (1), right (2), up (4) and
// down (8).
using HeldKeys = std::uint8_t;

class TiltOutput {
 public:
  virtual ~TiltOutput() = default;
  virtual void Steer(const Tilt& tilt) = 0;
  // The keys held since the last Steer, which was given `steered`; none but for keys. Asked
  // only by the view, so that a tick spends nothing on it.
  virtual HeldKeys Held(const Tilt&) const { return 0; }
  // Whether the keys held stay as they are while the tilt does (all but pulsing keys).
  virtual bool HeldFollowsTilt() const { return true; }
  // Whether the output goes on moving while the tilt stands, and so is to be steered again
  // with it even when no new reading comes (the pointer, past the dead zone).
  virtual bool Moving() const { return false; }
};
