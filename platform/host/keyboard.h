// The keyboard input stream behind the host's keybd_event: every injected event, in order.
#pragma once

#include <cstddef>
#include <vector>

#include "platform/os.h"

namespace host {

struct KeyEvent {
  BYTE VirtualKey;
  BYTE ScanCode;
  DWORD Flags;
  ULONG_PTR ExtraInfo;

  bool operator==(const KeyEvent&) const = default;
};

const std::vector<KeyEvent>& KeyboardInput();
void ClearKeyboardInput();

// Makes room for `events` so that recording itself does not allocate.
void ReserveKeyboardInput(std::size_t events);

}  // namespace host
