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
// directly: a tick makes one virtual call to the output, none to the sink.
template <class Sink>
class KeyOutput final : public TiltOutput {
 public:
  // The sink is made of `sink`, its constructor's arguments.
  template <class... SinkArgs>
  explicit KeyOutput(Steering steering, SinkArgs&&... sink)
      : steering_(steering), sink_(std::forward<SinkArgs>(sink)...) {}

  void Steer(const Tilt& tilt) override { sink_.Send(steering_.Decide(tilt)); }
  HeldKeys Held(const Tilt& steered) const override { return steering_.Held(steered); }
  bool HeldFollowsTilt() const override { return !steering_.Tuned().Pulse; }

 private:
  Steering steering_;
  Sink sink_;
};
