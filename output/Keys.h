// The keys: each tick's tilt decided into key events (steering/Steering.h), which go to the
// system's keyboard input through a key sink, one per system.
#pragma once

#include <memory>

#include "output/TiltOutput.h"
#include "steering/Steering.h"

class KeySink {
 public:
  virtual ~KeySink() = default;
  // One key event, in the order decided.
  virtual void Send(const KeyEvent& event) = 0;
  // Sends what Send has queued: the end of a tick's events.
  virtual void Flush() {}
};

class KeyOutput final : public TiltOutput {
 public:
  KeyOutput(Steering steering, std::unique_ptr<KeySink> sink)
      : steering_(steering), sink_(std::move(sink)) {}

  void Steer(const Tilt& tilt) override {
    for (const KeyEvent& event : steering_.Decide(tilt)) {
      sink_->Send(event);
    }
    sink_->Flush();
  }

 private:
  Steering steering_;
  std::unique_ptr<KeySink> sink_;
};
