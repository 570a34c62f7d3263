// Which axes to flip, for drivers whose signs differ from the usual (--invert-x, --invert-y);
// applied in the reading's frame (sensor/Frame.h).
#pragma once

#include "steering/Rotation.h"

struct Inversion {
  bool Horizontal = false;
  bool Vertical = false;

  bool Any() const { return Horizontal || Vertical; }

  Tilt Applied(Tilt tilt) const {
    if (Horizontal) {
      tilt.Horizontal = Negated(tilt.Horizontal);
      tilt.HorizontalFraction = -tilt.HorizontalFraction;
    }
    if (Vertical) {
      tilt.Vertical = Negated(tilt.Vertical);
      tilt.VerticalFraction = -tilt.VerticalFraction;
    }
    return tilt;
  }
};
