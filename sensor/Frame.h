// The one place where a reading is turned into the frame of the picture as the user sees it,
// after the read and before anything steers with it: first the axes that a driver's signs flip
// (--invert-x, --invert-y), then the screen's quarter turns (--rotate). The level point stays in
// the device's frame, below. Under --rotate auto the quarter turns are the display's, told to the
// source (Turn) when it turns.
#pragma once

#include <memory>

#include "sensor/Inversion.h"
#include "sensor/TiltSource.h"
#include "steering/Rotation.h"

struct Frame {
  Inversion Invert;
  int QuarterTurns = 0;
  bool FollowsScreen = false;  // --rotate auto: QuarterTurns is the display's, and changes

  bool Any() const { return Invert.Any() || QuarterTurns != 0 || FollowsScreen; }
  Tilt Applied(const Tilt& tilt) const { return Rotated(Invert.Applied(tilt), QuarterTurns); }
};

// A source whose readings come out in the frame.
class FramedTilt final : public TiltSource {
 public:
  FramedTilt(std::unique_ptr<TiltSource> source, const Frame& frame)
      : source_(std::move(source)), frame_(frame) {}

  bool Read(Tilt& tilt) override {
    Tilt read;
    if (!source_->Read(read)) {
      return false;
    }
    tilt = frame_.Applied(read);
    return true;
  }
  void Level() override { source_->Level(); }
  bool Turn(int quarterTurns) override {
    if (!frame_.FollowsScreen || (quarterTurns & 3) == frame_.QuarterTurns) {
      return false;
    }
    frame_.QuarterTurns = quarterTurns & 3;
    return true;
  }

 private:
  std::unique_ptr<TiltSource> source_;
  Frame frame_;
};

// The source itself where the frame changes nothing (the Windows program with no option reads
// its device as it is), else framed.
inline std::unique_ptr<TiltSource> Framed(std::unique_ptr<TiltSource> source, const Frame& frame) {
  if (!frame.Any()) {
    return source;
  }
  return std::make_unique<FramedTilt>(std::move(source), frame);
}
