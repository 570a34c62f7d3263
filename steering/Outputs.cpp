/*
 * Sends a tick's tilt to a stick or the pointer, and holds the program's analog output, null until
 * one is assigned.
 */
#include "steering/Outputs.h"

#include "platform/os.h"

void StickOutput::Steer(std::int32_t horizontal, std::int32_t vertical) {
  device_.Move(StickOf(horizontal, vertical, options_));
}

void PointerOutput::Steer(std::int32_t horizontal, std::int32_t vertical) {
  const PointerMotion::Move move = motion_.Next(horizontal, vertical);
  // Next has already run, so motion_ sees this tick even when no event is sent.
  if (move.Dx == 0 && move.Dy == 0) {
    return;
  }
  INPUT input{};
  input.type = INPUT_MOUSE;
  input.mi.dx = move.Dx;
  input.mi.dy = move.Dy;
  input.mi.dwFlags = MOUSEEVENTF_MOVE;  // relative, as raw-input games read it
  SendInput(1, &input, sizeof input);
}

namespace {

std::unique_ptr<TiltOutput>
    programAnalog;  // constant-initialised: the first tick allocates nothing

}  // namespace

std::unique_ptr<TiltOutput>& ProgramAnalogOutput() {
  return programAnalog;
}
