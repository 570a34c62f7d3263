// The keys that the steering may press, by the names the command line gives them, with what
// each platform calls them: Windows' virtual-key code and its scan code (set 1, and whether it
// has the extended prefix), Linux's evdev key code for uinput and the X keysym for XTest.
#pragma once

#include <cstdint>
#include <string_view>

struct KeyName {
  const char* Name;
  std::uint8_t VirtualKey;
  std::uint8_t ScanCode;
  bool Extended;
  int EvdevCode;
  unsigned long Keysym;
};

// Every key there is a name for: letters, digits, the arrows, the numeric keypad's 4 6 8 2,
// and space.
const KeyName* KeyNames();
int KeyNameCount();

// The key of that name, case aside; null if there is none.
const KeyName* FindKeyName(std::string_view name);

// The key of that virtual-key code; null if it has no name.
const KeyName* FindVirtualKey(std::uint8_t virtualKey);
