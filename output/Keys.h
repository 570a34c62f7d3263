// The keys: each tick's tilt decided into key events (steering/Steering.h), which go to the
// system's keyboard input through a key sink, one per system.
#pragma once

#include <array>
#include <utility>

#include "output/TiltOutput.h"
#include "steering/Steering.h"

// The keys over `Sink`, the system's key sink: a class with `void Send(const TickKeys& keys)`,
// which sends a tick's key events, in the order decided, before it returns
// (output/win32/KeybdEvent.h, output/linux/Keys.h). The sink is the output's own, called
// directly: a tick makes one virtual call to the output, none to the sink. `Shown` keeps
// count of the four keys held, for the view; without it, the tick spends nothing on that.
template <class Sink, bool Shown = false>
class KeyOutput final : public TiltOutput {
 public:
  // The sink is made of `sink`, its constructor's arguments.
  template <class... SinkArgs>
  explicit KeyOutput(Steering steering, SinkArgs&&... sink)
      : steering_(steering), sink_(std::forward<SinkArgs>(sink)...) {
    if constexpr (Shown) {
      const KeySet& keys = steering_.Tuned().Keys;
      bit_[Index(keys.Left)] = 1;
      bit_[Index(keys.Right)] = 2;
      bit_[Index(keys.Up)] = 4;
      bit_[Index(keys.Down)] = 8;
    }
  }

  void Steer(const Tilt& tilt) override {
    const TickKeys keys = steering_.Decide(tilt);
    sink_.Send(keys);
    if constexpr (Shown) {
      for (const KeyEvent& event : keys) {
        const HeldKeys bit = bit_[Index(event.Which)];
        held_ = event.Up ? held_ & ~bit : held_ | bit;
      }
    }
  }
  HeldKeys Held() const override { return held_; }

 private:
  Steering steering_;
  Sink sink_;
  std::array<HeldKeys, kKeyCount> bit_{};  // each key's bit in held_
  HeldKeys held_ = 0;
};
