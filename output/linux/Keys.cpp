#include "output/linux/Keys.h"

#include <algorithm>
#include <cstdio>

#include "output/linux/KeyCodes.h"
#include "output/linux/Route.h"

namespace linuxoutput {

KeyState::Value KeyState::Next(Key key, bool up) {
  const bool wasDown = down_[Index(key)];
  down_[Index(key)] = !up;
  if (up) {
    return wasDown ? kRelease : kNone;
  }
  return wasDown ? kRepeat : kPress;
}

std::vector<Key> KeyState::Held() const {
  std::vector<Key> keys;
  for (int key = 0; key < kKeyCount; ++key) {
    if (down_[key]) {
      keys.push_back(static_cast<Key>(key));
    }
  }
  std::sort(keys.begin(), keys.end(),
            [](Key a, Key b) { return LinuxKeyOf(a).Evdev < LinuxKeyOf(b).Evdev; });
  return keys;
}

LinuxKeySink::~LinuxKeySink() {
  for (Key key : state_.Held()) {
    Send({key, true});
  }
  Flush();
}

void LinuxKeySink::Send(const KeyEvent& event) {
  const KeyState::Value value = state_.Next(event.Which, event.Up);
  if (value != KeyState::kNone && route_ != nullptr) {
    route_->Send(LinuxKeyOf(event.Which).Evdev, value);
  }
}

void LinuxKeySink::Flush() {
  if (route_ != nullptr) {
    route_->Flush();
  }
}

namespace {

Route<KeyRoute> ChooseKeyRoute(const std::string& only, bool probe) {
  return ChooseRoute<KeyRoute>(only, probe, OpenUinputKeys, OpenXTestKeys);
}

}  // namespace

std::unique_ptr<KeySink> OpenKeySink(const std::string& only) {
  Route<KeyRoute> route = ChooseKeyRoute(only, false);
  if (!route.Opened) {
    std::fprintf(stderr,
                 "tiltkeys: no way to send keys: uinput: %s; XTest: %s. See the README for the "
                 "udev rule that grants /dev/uinput.\n",
                 route.UinputWhy.c_str(), route.XTestWhy.c_str());
  }
  return std::make_unique<LinuxKeySink>(std::move(route.Opened));
}

std::string DescribeKeyRoute(const std::string& only) {
  return ChooseKeyRoute(only, true).Describe();
}

}  // namespace linuxoutput
