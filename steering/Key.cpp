/*
 * Turns a key into its name and back through one table, where a name's position is the key's
 * value.
 */
#include "steering/Key.h"

namespace {

// Must keep the enum's order: KeyName indexes it by the key, and FindKey casts the position found
// back to a Key, so a swapped pair would press the wrong key.
constexpr const char* kNames[kKeyCount] = {
    "left", "right", "up", "down", "kp4", "kp6", "kp8", "kp2", "space", "a", "b", "c",
    "d",    "e",     "f",  "g",    "h",   "i",   "j",   "k",   "l",     "m", "n", "o",
    "p",    "q",     "r",  "s",    "t",   "u",   "v",   "w",   "x",     "y", "z", "1",
    "2",    "3",     "4",  "5",    "6",   "7",   "8",   "9",   "0",
};

char Lower(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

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

const char* KeyName(Key key) {
  return kNames[Index(key)];
}

std::optional<Key> FindKey(std::string_view name) {
  for (int i = 0; i < kKeyCount; ++i) {
    if (SameName(kNames[i], name)) {
      return static_cast<Key>(i);
    }
  }
  return std::nullopt;
}
