/*
 * Flips before turning: an odd quarter turn swaps the axes, so a later flip would hit the other
 * one.
 */
#include "sensor/Frame.h"

#include "steering/Rotation.h"

Tilt Frame::Applied(const Tilt& tilt) const {
  return Rotated(Invert.Applied(tilt), QuarterTurns);
}
