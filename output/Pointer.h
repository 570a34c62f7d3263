// The pointer (--mouse): a relative move on each tick that moves it a pixel or more
// (PointerMotion), through a pointer sink, one per system.
#pragma once

#include <chrono>
#include <cstdint>
#include <memory>

#include "output/TiltOutput.h"
#include "steering/Proportion.h"

class PointerSink {
 public:
  virtual ~PointerSink() = default;
  virtual void Move(std::int32_t dx, std::int32_t dy) = 0;
};

class PointerOutput final : public TiltOutput {
 public:
  // Each Steer a tick `tick` long: --mouse-speed is pixels in 50 ms, whatever the tick.
  PointerOutput(const Tuning& tuning, std::unique_ptr<PointerSink> sink,
                std::chrono::milliseconds tick = std::chrono::milliseconds(50))
      : motion_(tuning, tick.count()), sink_(std::move(sink)) {}

  void Steer(const Tilt& tilt) override {
    const PointerMotion::Move move = motion_.Next(tilt);
    if (move.Dx != 0 || move.Dy != 0) {
      sink_->Move(move.Dx, move.Dy);
    }
  }

 private:
  PointerMotion motion_;
  std::unique_ptr<PointerSink> sink_;
};
