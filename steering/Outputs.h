// Where a tick's tilt goes. By default the keys (Steering.h: the decision, then keybd_event);
// with --gamepad or --mouse, one of the analog outputs here instead, which the tick hands the
// two tilt values to.
#pragma once

#include <cstdint>
#include <memory>

#include "steering/Analog.h"

class TiltOutput {
 public:
  virtual ~TiltOutput() = default;
  virtual void Steer(std::int32_t horizontal, std::int32_t vertical) = 0;
};

// A gamepad whose left stick the platform moves (the native program's uinput gamepad). It is
// given the position on every tick and sends only the axes that changed.
class StickDevice {
 public:
  virtual ~StickDevice() = default;
  virtual void Move(const StickPosition& position) = 0;
};

class StickOutput final : public TiltOutput {
 public:
  StickOutput(const SteeringOptions& options, StickDevice& device)
      : options_(options), device_(device) {}
  void Steer(std::int32_t horizontal, std::int32_t vertical) override;

 private:
  SteeringOptions options_;
  StickDevice& device_;
};

// The pointer: a relative move through SendInput, on each tick that moves it a pixel or more.
class PointerOutput final : public TiltOutput {
 public:
  explicit PointerOutput(const SteeringOptions& options) : motion_(options) {}
  void Steer(std::int32_t horizontal, std::int32_t vertical) override;

 private:
  PointerMotion motion_;
};

// The analog output that the program's ticks use in place of the keys; none by default. The
// entry sets it from the options.
std::unique_ptr<TiltOutput>& ProgramAnalogOutput();
