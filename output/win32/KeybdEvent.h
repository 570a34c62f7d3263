// The keys into Windows' keyboard input: each event one call of keybd_event(key, 0, flags, 0)
// with the key's virtual-key code, or with `scanCodes` (--scan-codes) its scan code too and,
// for keys with the extended prefix, KEYEVENTF_EXTENDEDKEY.
#pragma once

#include <cstdint>

#include "output/Keys.h"
#include "platform/os.h"

// What Windows calls a key: its virtual-key code, and its scan code of set 1 and whether it
// has the extended prefix.
struct VirtualKey {
  std::uint8_t Code;
  std::uint8_t ScanCode;
  bool Extended;
};
// In the order of Key. Letters' and digits' virtual-key codes are their capitals and digits.
inline constexpr VirtualKey kVirtualKeys[kKeyCount] = {
    {0x25, 0x4B, true},  {0x27, 0x4D, true},  {0x26, 0x48, true},  {0x28, 0x50, true},
    {0x64, 0x4B, false}, {0x66, 0x4D, false}, {0x68, 0x48, false}, {0x62, 0x50, false},
    {0x20, 0x39, false}, {'A', 0x1E, false},  {'B', 0x30, false},  {'C', 0x2E, false},
    {'D', 0x20, false},  {'E', 0x12, false},  {'F', 0x21, false},  {'G', 0x22, false},
    {'H', 0x23, false},  {'I', 0x17, false},  {'J', 0x24, false},  {'K', 0x25, false},
    {'L', 0x26, false},  {'M', 0x32, false},  {'N', 0x31, false},  {'O', 0x18, false},
    {'P', 0x19, false},  {'Q', 0x10, false},  {'R', 0x13, false},  {'S', 0x1F, false},
    {'T', 0x14, false},  {'U', 0x16, false},  {'V', 0x2F, false},  {'W', 0x11, false},
    {'X', 0x2D, false},  {'Y', 0x15, false},  {'Z', 0x2C, false},  {'1', 0x02, false},
    {'2', 0x03, false},  {'3', 0x04, false},  {'4', 0x05, false},  {'5', 0x06, false},
    {'6', 0x07, false},  {'7', 0x08, false},  {'8', 0x09, false},  {'9', 0x0A, false},
    {'0', 0x0B, false},
};

inline const VirtualKey& VirtualKeyOf(Key key) {
  return kVirtualKeys[Index(key)];
}

// Inline, so that the tick's decision and its calls are one piece of code.
class KeybdEventSink {
 public:
  explicit KeybdEventSink(bool scanCodes = false) : scanCodes_(scanCodes) {}

  void Send(const TickKeys& keys) {
    for (const KeyEvent& event : keys) {
      const VirtualKey& key = VirtualKeyOf(event.Which);
      DWORD flags = event.Up ? KEYEVENTF_KEYUP : 0;
      BYTE scanCode = 0;
      if (scanCodes_) {
        scanCode = key.ScanCode;
        flags |= key.Extended ? KEYEVENTF_EXTENDEDKEY : 0;
      }
      keybd_event(key.Code, scanCode, flags, 0);
    }
  }

 private:
  bool scanCodes_;
};
