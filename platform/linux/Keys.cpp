#include "platform/linux/Keys.h"

#include "steering/KeyNames.h"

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
  State() = KeyState{};
}

namespace {

struct Route {
  std::unique_ptr<KeyOutput> Output;
  const char* Name = "none";
  std::string UinputWhy = "not tried";
  std::string XTestWhy = "not tried";
};

// The route to use; with `probe`, uinput is only tried, and its Output stays null.
Route OpenRoute(bool probe = false) {
  Route route;
  const char* only = std::getenv("TILTKEYS_INPUT");
  const std::string wanted = only != nullptr ? only : "";
  if (wanted.empty() || wanted == "uinput") {
    const bool opens = probe ? ProbeUinput(route.UinputWhy)
                             : (route.Output = OpenUinput(route.UinputWhy)) != nullptr;
    if (opens) {
      route.Name = "uinput";
      return route;
    }
  }
  if (wanted.empty() || wanted == "xtest") {
    route.Output = OpenXTest(route.XTestWhy);
    if (route.Output) {
      route.Name = "XTest";
    }
  }
  if (!wanted.empty() && wanted != "uinput" && wanted != "xtest") {
    route.UinputWhy = route.XTestWhy = "TILTKEYS_INPUT is '" + wanted + "'";
  }
  return route;
}

}  // namespace

void OpenKeys() {
  if (opened) {
    return;
  }
  opened = true;
  Route route = OpenRoute();
  Output() = std::move(route.Output);
  if (!Output()) {
    std::fprintf(stderr,
                 "tiltkeys: no way to send keys: uinput: %s; XTest: %s. See the README for the "
                 "udev rule that grants /dev/uinput.\n",
                 route.UinputWhy.c_str(), route.XTestWhy.c_str());
  }
}

std::string DescribeKeyRoute() {
  const Route route = OpenRoute(true);
  const std::string name = route.Name;
  if (name == "none") {
    return "none (uinput: " + route.UinputWhy + "; XTest: " + route.XTestWhy + ")";
  }
  return name == "uinput" ? "uinput" : "XTest (uinput: " + route.UinputWhy + ")";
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
