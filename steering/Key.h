// The keys that the steering may press, in a vocabulary of its own: each output's key sink
// turns a Key into what its system calls it (output/win32/VirtualKeys, output/linux/KeyCodes).
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

// Every key there is a name for: the arrows, the numeric keypad's 4 6 8 2, space, the letters
// and the digits. The values run from 0 to kKeyCount - 1, in this order.
enum class Key : std::uint8_t {
  // clang-format off
  Left, Right, Up, Down, Kp4, Kp6, Kp8, Kp2, Space,
  A, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z,
  D1, D2, D3, D4, D5, D6, D7, D8, D9, D0,
  // clang-format on
};
inline constexpr int kKeyCount = static_cast<int>(Key::D0) + 1;

inline constexpr int Index(Key key) {
  return static_cast<int>(key);
}

// The name that --keys gives it: "left", "kp4", "space", "a", "0".
const char* KeyName(Key key);

// The key of that name, case aside; nothing if there is none.
std::optional<Key> FindKey(std::string_view name);

// The keys for left, right, up and down.
struct KeySet {
  Key Left = Key::Left;
  Key Right = Key::Right;
  Key Up = Key::Up;
  Key Down = Key::Down;

  bool operator==(const KeySet&) const = default;
};
