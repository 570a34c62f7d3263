// The pointer (--mouse): a relative move for the time since the last one (PointerMotion),
// through a pointer sink, one per system.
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
  using Clock = std::chrono::steady_clock;
  using Now = Clock::time_point (*)();

  // With `now`, each Steer moves the pointer for the time since the one before, however the
  // readings come; without, for 50 ms, the Windows program's tick.
  PointerOutput(const Tuning& tuning, std::shared_ptr<PointerSink> sink, Now now = nullptr)
      : motion_(tuning), sink_(std::move(sink)), now_(now) {
    if (now_ != nullptr) {
      last_ = now_();
    }
  }

  void Steer(const Tilt& tilt) override {
    std::chrono::microseconds elapsed = PointerMotion::kSpeedTime;
    if (now_ != nullptr) {
      const Clock::time_point now = now_();
      elapsed = std::chrono::duration_cast<std::chrono::microseconds>(now - last_);
      last_ = now;
    }
    const PointerMotion::Move move = motion_.Next(tilt, elapsed);
    if (move.Dx != 0 || move.Dy != 0) {
      sink_->Move(move.Dx, move.Dy);
    }
  }

  bool Moving() const override { return motion_.Moving(); }

 private:
  PointerMotion motion_;
  std::shared_ptr<PointerSink> sink_;
  Now now_;
  Clock::time_point last_;
};
