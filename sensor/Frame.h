// The one place where a reading is turned into the frame of the picture as the user sees it,
// after the read and before anything steers with it: first the axes that a driver's signs flip
// (--invert-x, --invert-y), then the screen's quarter turns (--rotate). The level point stays in
// the device's frame, with the source. Under --rotate auto the quarter turns are the display's,
// and change when it turns.
#pragma once

#include "sensor/Inversion.h"
#include "steering/Tilt.h"

struct Frame {
  Inversion Invert;
  int QuarterTurns = 0;
  bool FollowsScreen = false;  // --rotate auto: QuarterTurns is the display's, and changes

  // Whether a reading comes out other than it went in (the Windows program with no option reads
  // its device as it is, on an unturned display).
  bool Turns() const { return Invert.Any() || QuarterTurns != 0; }
  // Out of line: a tick that turns nothing pays only for the test of Turns().
  Tilt Applied(const Tilt& tilt) const;

  // The display's picture is turned by `quarterTurns` now. True where that changed the frame,
  // which only one that follows the screen does.
  bool Turn(int quarterTurns) {
    if (!FollowsScreen || (quarterTurns & 3) == QuarterTurns) {
      return false;
    }
    QuarterTurns = quarterTurns & 3;
    return true;
  }
};
