// Which axes to flip, for drivers whose signs differ from the usual (--invert-x, --invert-y),
// and the one place where that happens: after the read, before anything steers with it.
#pragma once

#include <memory>

#include "sensor/TiltSource.h"
#include "steering/Rotation.h"

struct Inversion {
  bool Horizontal = false;
  bool Vertical = false;

  bool Any() const { return Horizontal || Vertical; }

  Tilt Applied(Tilt tilt) const {
    if (Horizontal) {
      tilt.Horizontal = Negated(tilt.Horizontal);
    }
    if (Vertical) {
      tilt.Vertical = Negated(tilt.Vertical);
    }
    return tilt;
  }
};

// A source whose readings come out inverted.
class InvertedTilt final : public TiltSource {
 public:
  InvertedTilt(std::unique_ptr<TiltSource> source, Inversion inversion)
      : source_(std::move(source)), inversion_(inversion) {}

  bool Read(Tilt& tilt) override {
    Tilt read;
    if (!source_->Read(read)) {
      return false;
    }
    tilt = inversion_.Applied(read);
    return true;
  }
  void Level() override { source_->Level(); }

 private:
  std::unique_ptr<TiltSource> source_;
  Inversion inversion_;
};
