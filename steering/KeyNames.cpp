/*
 * Looks keys up, by name or by virtual-key code, in one constant table that holds every platform's
 * codes for a key in a single row. Both searches walk it from the front and return a pointer into
 * it, or null. The table lives as long as the program, so these pointers stay valid and nobody
 * frees them. Each key has one row, so two equal pointers mean the same key.
 */
#include "steering/KeyNames.h"

#include <iterator>

namespace {

// Scan codes of set 1; on PC keyboards the main block's evdev codes are the same numbers.
// Letters' keysyms are the lowercase letters, digits' the digits (X11/keysymdef.h).
constexpr KeyName kKeys[] = {
    {"left", 0x25, 0x4B, true, 105, 0xFF51},  {"right", 0x27, 0x4D, true, 106, 0xFF53},
    {"up", 0x26, 0x48, true, 103, 0xFF52},    {"down", 0x28, 0x50, true, 108, 0xFF54},
    {"kp4", 0x64, 0x4B, false, 75, 0xFFB4},   {"kp6", 0x66, 0x4D, false, 77, 0xFFB6},
    {"kp8", 0x68, 0x48, false, 72, 0xFFB8},   {"kp2", 0x62, 0x50, false, 80, 0xFFB2},
    {"space", 0x20, 0x39, false, 57, 0x0020}, {"a", 'A', 0x1E, false, 30, 'a'},
    {"b", 'B', 0x30, false, 48, 'b'},         {"c", 'C', 0x2E, false, 46, 'c'},
    {"d", 'D', 0x20, false, 32, 'd'},         {"e", 'E', 0x12, false, 18, 'e'},
    {"f", 'F', 0x21, false, 33, 'f'},         {"g", 'G', 0x22, false, 34, 'g'},
    {"h", 'H', 0x23, false, 35, 'h'},         {"i", 'I', 0x17, false, 23, 'i'},
    {"j", 'J', 0x24, false, 36, 'j'},         {"k", 'K', 0x25, false, 37, 'k'},
    {"l", 'L', 0x26, false, 38, 'l'},         {"m", 'M', 0x32, false, 50, 'm'},
    {"n", 'N', 0x31, false, 49, 'n'},         {"o", 'O', 0x18, false, 24, 'o'},
    {"p", 'P', 0x19, false, 25, 'p'},         {"q", 'Q', 0x10, false, 16, 'q'},
    {"r", 'R', 0x13, false, 19, 'r'},         {"s", 'S', 0x1F, false, 31, 's'},
    {"t", 'T', 0x14, false, 20, 't'},         {"u", 'U', 0x16, false, 22, 'u'},
    {"v", 'V', 0x2F, false, 47, 'v'},         {"w", 'W', 0x11, false, 17, 'w'},
    {"x", 'X', 0x2D, false, 45, 'x'},         {"y", 'Y', 0x15, false, 21, 'y'},
    {"z", 'Z', 0x2C, false, 44, 'z'},         {"1", '1', 0x02, false, 2, '1'},
    {"2", '2', 0x03, false, 3, '2'},          {"3", '3', 0x04, false, 4, '3'},
    {"4", '4', 0x05, false, 5, '4'},          {"5", '5', 0x06, false, 6, '5'},
    {"6", '6', 0x07, false, 7, '6'},          {"7", '7', 0x08, false, 8, '7'},
    {"8", '8', 0x09, false, 9, '8'},          {"9", '9', 0x0A, false, 10, '9'},
    {"0", '0', 0x0B, false, 11, '0'},
};

// Folds only A to Z and leaves other characters alone, whatever the locale.
char Lower(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// Comparing the sizes first keeps a mere beginning from matching: "kp" is not "kp4".
bool SameName(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) {
    return false;
  }
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (Lower(a[i]) != Lower(b[i])) {
      return false;
    }
  }
  return true;
}

}  // namespace

const KeyName* KeyNames() {
  return kKeys;
}

// Taken from the table itself, so a new row needs no count changed.
int KeyNameCount() {
  return static_cast<int>(std::size(kKeys));
}

const KeyName* FindKeyName(std::string_view name) {
  for (const KeyName& key : kKeys) {
    if (SameName(key.Name, name)) {
      return &key;
    }
  }
  return nullptr;
}

// The virtual-key code tells apart keys that share a scan code: left is 0x25 and kp4 is 0x64,
// though both have scan code 0x4B.
const KeyName* FindVirtualKey(std::uint8_t virtualKey) {
  for (const KeyName& key : kKeys) {
    if (key.VirtualKey == virtualKey) {
      return &key;
    }
  }
  return nullptr;
}
