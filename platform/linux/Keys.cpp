/*
 * Carries keybd_event calls to the desktop over one process-wide route. The first call opens the
 * route; every call then asks the shared KeyState what the event amounts to and hands anything but
 * kNone to the output, which may queue it until FlushKeys. CloseKeys walks the same state to
 * release what is still down. The state advances even with no output, so callers need not care
 * whether a route opened.
 */
#include "platform/linux/Keys.h"

#include <linux/input-event-codes.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/linux/Route.h"
#include "steering/KeyNames.h"

namespace linuxos {
namespace {

// The holder is never destroyed, so exiting does not close the route; CloseKeys has to.
std::unique_ptr<KeyOutput>& Output() {
  static auto* output = new std::unique_ptr<KeyOutput>;
  return *output;
}

KeyState& State() {
  static KeyState state;
  return state;
}

bool opened = false;

}  // namespace

int KeyState::KeyCode(BYTE virtualKey) {
  const KeyName* key = FindVirtualKey(virtualKey);
  return key != nullptr ? key->EvdevCode : 0;
}

KeyState::Value KeyState::Next(BYTE virtualKey, bool up) {
  if (KeyCode(virtualKey) == 0) {
    return kNone;
  }
  // Two presses and two releases in a row give kPress, kRepeat, kRelease, kNone.
  const bool wasDown = down_[virtualKey];
  down_[virtualKey] = !up;
  if (up) {
    return wasDown ? kRelease : kNone;
  }
  return wasDown ? kRepeat : kPress;
}

std::vector<BYTE> KeyState::Held() const {
  std::vector<BYTE> keys;
  for (std::size_t key = 0; key < down_.size(); ++key) {
    if (down_[key]) {
      keys.push_back(static_cast<BYTE>(key));
    }
  }
  return keys;
}

void UseNoKeys() {
  opened = true;
}

void UseKeyOutput(std::unique_ptr<KeyOutput> output) {
  opened = true;
  Output() = std::move(output);
  // Keys held on the former output must not turn into repeats on the new one.
  State() = KeyState{};
}

namespace {

Route<KeyOutput> OpenRoute(bool probe = false) {
  return ChooseRoute<KeyOutput>(probe, OpenUinput, OpenXTest);
}

}  // namespace

void OpenKeys() {
  if (opened) {
    return;
  }
  // Set before trying, so a failed attempt and its message are not repeated at each key event.
  opened = true;
  Route<KeyOutput> route = OpenRoute();
  Output() = std::move(route.Opened);
  if (!Output()) {
    std::fprintf(stderr,
                 "tiltkeys: no way to send keys: uinput: %s; XTest: %s. See the README for the "
                 "udev rule that grants /dev/uinput.\n",
                 route.UinputWhy.c_str(), route.XTestWhy.c_str());
  }
}

std::string DescribeKeyRoute() {
  return OpenRoute(true).Describe();
}

void FlushKeys() {
  if (Output()) {
    Output()->Flush();
  }
}

void CloseKeys() {
  for (BYTE key : State().Held()) {
    keybd_event(key, 0, KEYEVENTF_KEYUP, 0);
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
