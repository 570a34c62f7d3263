// The input streams behind the host's keybd_event and SendInput: every injected event, in
// order.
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

// Makes room for `events` of each kind so that recording itself does not allocate.
void ReserveKeyboardInput(std::size_t events);

// The pointer's relative moves that SendInput was given, in order; ClearKeyboardInput empties
// them too.
struct PointerMove {
  std::int32_t Dx;
  std::int32_t Dy;
  DWORD Flags;

  bool operator==(const PointerMove&) const = default;
};
const std::vector<PointerMove>& PointerInput();

}  // namespace host
