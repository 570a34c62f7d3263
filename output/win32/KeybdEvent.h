// The keys into Windows' keyboard input: each event one call of keybd_event(key, 0, flags, 0)
// with the key's virtual-key code, or with `scanCodes` (--scan-codes) its scan code too and,
// for keys with the extended prefix, KEYEVENTF_EXTENDEDKEY.
#pragma once

#include <cstdint>

#include "output/Keys.h"

// What Windows calls a key: its virtual-key code, and its scan code of set 1 and whether it
// has the extended prefix.
struct VirtualKey {
  std::uint8_t Code;
  std::uint8_t ScanCode;
  bool Extended;
};
const VirtualKey& VirtualKeyOf(Key key);

class KeybdEventSink final : public KeySink {
 public:
  explicit KeybdEventSink(bool scanCodes = false) : scanCodes_(scanCodes) {}
  void Send(const KeyEvent& event) override;

 private:
  bool scanCodes_;
};
