/*
 * Records injected key events, with codes and flags exactly as given, in one list that lasts until
 * exit or a clear, for callers to read back.
 */
#include "platform/host/keyboard.h"

namespace host {
namespace {

std::vector<KeyEvent>& Stream() {
  static std::vector<KeyEvent> stream;
  return stream;
}

}  // namespace

const std::vector<KeyEvent>& KeyboardInput() {
  return Stream();
}

void ClearKeyboardInput() {
  Stream().clear();
}

void ReserveKeyboardInput(std::size_t events) {
  Stream().reserve(Stream().size() + events);
}

}  // namespace host

void keybd_event(BYTE bVk, BYTE bScan, DWORD dwFlags, ULONG_PTR dwExtraInfo) {
  host::Stream().push_back({bVk, bScan, dwFlags, dwExtraInfo});
}
