#include "output/win32/SendInput.h"

#include "platform/os.h"

void SendInputSink::Move(std::int32_t dx, std::int32_t dy) {
  INPUT input{};
  input.type = INPUT_MOUSE;
  input.mi.dx = dx;
  input.mi.dy = dy;
  input.mi.dwFlags = MOUSEEVENTF_MOVE;  // relative, as raw-input games read it
  SendInput(1, &input, sizeof input);
}
