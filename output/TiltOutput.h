// Every way out, behind one interface: the keys (over a key sink), the pointer and a gamepad's
// stick (over theirs). A tick hands its tilt to the one output that the program was built with.
#pragma once

#include "steering/Tilt.h"

class TiltOutput {
 public:
  virtual ~TiltOutput() = default;
  virtual void Steer(const Tilt& tilt) = 0;
};
