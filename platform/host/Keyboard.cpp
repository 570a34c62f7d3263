/*
 * Collects injected key events and pointer moves in two separate lists for callers to read back.
 * keybd_event fills one and SendInput the other, so the order between a key and a move is not
 * kept.
 */
#include "platform/host/Keyboard.h"

namespace host {
namespace {

std::vector<KeyEvent>& Stream() {
  static std::vector<KeyEvent> stream;
  return stream;
}

std::vector<PointerMove>& Pointer() {
  static std::vector<PointerMove> pointer;
  return pointer;
}

}  // namespace

const std::vector<KeyEvent>& KeyboardInput() {
  return Stream();
}

void ClearKeyboardInput() {
  Stream().clear();
  Pointer().clear();
}

const std::vector<PointerMove>& PointerInput() {
  return Pointer();
}

void ReserveKeyboardInput(std::size_t events) {
  Stream().reserve(Stream().size() + events);
  Pointer().reserve(Pointer().size() + events);
}

}  // namespace host

void keybd_event(BYTE bVk, BYTE bScan, DWORD dwFlags, ULONG_PTR dwExtraInfo) {
  host::Stream().push_back({bVk, bScan, dwFlags, dwExtraInfo});
}

// Windows takes any kind of input here; the program gives relative pointer moves only.
UINT SendInput(UINT cInputs, LPINPUT pInputs, int cbSize) {
  if (cbSize != static_cast<int>(sizeof(INPUT))) {
    return 0;
  }
  for (UINT i = 0; i < cInputs; ++i) {
    if (pInputs[i].type != INPUT_MOUSE) {
      // The count taken so far: if the third entry is no mouse input, this returns 2 and the first
      // two moves stay recorded.
      return i;
    }
    host::Pointer().push_back({pInputs[i].mi.dx, pInputs[i].mi.dy, pInputs[i].mi.dwFlags});
  }
  return cInputs;
}
