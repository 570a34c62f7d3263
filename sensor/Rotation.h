// A source whose readings come out in the picture's frame, for a screen turned by a fixed number
// of quarter turns (--rotate): after the read, the mount matrix and the inversion, before
// anything steers with it. The level point stays in the device's frame, below.
#pragma once

#include <memory>

#include "sensor/TiltSource.h"
#include "steering/Rotation.h"

class RotatedTilt final : public TiltSource {
 public:
  RotatedTilt(std::unique_ptr<TiltSource> source, int quarterTurns)
      : source_(std::move(source)), quarterTurns_(quarterTurns) {}

  bool Read(Tilt& tilt) override {
    Tilt read;
    if (!source_->Read(read)) {
      return false;
    }
    tilt = Rotated(read, quarterTurns_);
    return true;
  }
  void Level() override { source_->Level(); }

 private:
  std::unique_ptr<TiltSource> source_;
  int quarterTurns_;
};
