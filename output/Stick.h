// A gamepad's stick (--gamepad): the tilt's response past the dead zone (StickOf), given to the
// gamepad on every tick; the gamepad sends only the axes that changed.
#pragma once

#include <memory>

#include "output/TiltOutput.h"
#include "steering/Proportion.h"

class StickSink {
 public:
  virtual ~StickSink() = default;
  virtual void Move(const StickPosition& position) = 0;
};

class StickOutput final : public TiltOutput {
 public:
  StickOutput(const Tuning& tuning, std::shared_ptr<StickSink> sink)
      : response_(tuning), sink_(std::move(sink)) {}

  void Steer(const Tilt& tilt) override { sink_->Move(StickOf(tilt, response_)); }

 private:
  Response response_;
  std::shared_ptr<StickSink> sink_;
};
