#include "platform/linux/Keys.h"

#include <linux/input-event-codes.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace linuxos {
namespace {

std::unique_ptr<KeyOutput>& Output() {
  static auto* output = new std::unique_ptr<KeyOutput>;
  return *output;
}

KeyState& State() {
  static KeyState state;
  return state;
}

int Slot(BYTE virtualKey) {
  return virtualKey >= VK_LEFT && virtualKey <= VK_DOWN ? virtualKey - VK_LEFT : -1;
}

bool opened = false;

}  // namespace

int KeyState::KeyCode(BYTE virtualKey) {
  switch (virtualKey) {
    case VK_LEFT:
      return KEY_LEFT;
    case VK_UP:
      return KEY_UP;
    case VK_RIGHT:
      return KEY_RIGHT;
    case VK_DOWN:
      return KEY_DOWN;
    default:
      return 0;
  }
}

KeyState::Value KeyState::Next(BYTE virtualKey, bool up) {
  const int slot = Slot(virtualKey);
  if (slot < 0) {
    return kNone;
  }
  const bool wasDown = down_[slot];
  down_[slot] = !up;
  if (up) {
    return wasDown ? kRelease : kNone;
  }
  return wasDown ? kRepeat : kPress;
}

std::array<BYTE, 4> KeyState::Held() const {
  std::array<BYTE, 4> keys{};
  std::size_t count = 0;
  for (std::size_t slot = 0; slot < down_.size(); ++slot) {
    if (down_[slot]) {
      keys[count++] = static_cast<BYTE>(VK_LEFT + slot);
    }
  }
  return keys;
}

void UseKeyOutput(std::unique_ptr<KeyOutput> output) {
  opened = true;
  Output() = std::move(output);
  State() = KeyState{};
}

void OpenKeys() {
  if (opened) {
    return;
  }
  opened = true;
  const char* route = std::getenv("TILTKEYS_INPUT");
  const std::string only = route != nullptr ? route : "";
  std::string uinputWhy = "not tried";
  std::string xtestWhy = "not tried";
  if (only.empty() || only == "uinput") {
    Output() = OpenUinput(uinputWhy);
  }
  if (!Output() && (only.empty() || only == "xtest")) {
    Output() = OpenXTest(xtestWhy);
  }
  if (!only.empty() && only != "uinput" && only != "xtest") {
    uinputWhy = xtestWhy = "TILTKEYS_INPUT is '" + only + "'";
  }
  if (!Output()) {
    std::fprintf(stderr,
                 "tiltkeys: no way to send keys: uinput: %s; XTest: %s. See the README for the "
                 "udev rule that grants /dev/uinput.\n",
                 uinputWhy.c_str(), xtestWhy.c_str());
  }
}

void FlushKeys() {
  if (Output()) {
    Output()->Flush();
  }
}

void CloseKeys() {
  for (BYTE key : State().Held()) {
    if (key != 0) {
      keybd_event(key, 0, KEYEVENTF_KEYUP, 0);
    }
  }
  FlushKeys();
  Output().reset();
}

}  // namespace linuxos

void keybd_event(BYTE bVk, BYTE, DWORD dwFlags, ULONG_PTR) {
  using linuxos::KeyState;
  linuxos::OpenKeys();
  const KeyState::Value value = linuxos::State().Next(bVk, (dwFlags & KEYEVENTF_KEYUP) != 0);
  if (value != KeyState::kNone && linuxos::Output()) {
    linuxos::Output()->Send(KeyState::KeyCode(bVk), value);
  }
}
