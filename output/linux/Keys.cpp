/*
 * Turns each tick's key decisions into presses and releases by evdev code. The sink passes every
 * event through its key state, which drops those that change nothing, and queues the rest on the
 * route, flushed once the whole tick is in.
 */
#include "output/linux/Keys.h"

#include <algorithm>

#include "output/linux/Route.h"

namespace {

// In the order of Key. On PC keyboards the main block's evdev codes are the numbers of the
// scan codes of set 1; letters' keysyms are the lowercase letters, digits' the digits
// (X11/keysymdef.h).
constexpr LinuxKey kLinuxKeys[kKeyCount] = {
    {105, 0xFF51}, {106, 0xFF53}, {103, 0xFF52}, {108, 0xFF54}, {75, 0xFFB4}, {77, 0xFFB6},
    {72, 0xFFB8},  {80, 0xFFB2},  {57, 0x0020},  {30, 'a'},     {48, 'b'},    {46, 'c'},
    {32, 'd'},     {18, 'e'},     {33, 'f'},     {34, 'g'},     {35, 'h'},    {23, 'i'},
    {36, 'j'},     {37, 'k'},     {38, 'l'},     {50, 'm'},     {49, 'n'},    {24, 'o'},
    {25, 'p'},     {16, 'q'},     {19, 'r'},     {31, 's'},     {20, 't'},    {22, 'u'},
    {47, 'v'},     {17, 'w'},     {45, 'x'},     {21, 'y'},     {44, 'z'},    {2, '1'},
    {3, '2'},      {4, '3'},      {5, '4'},      {6, '5'},      {7, '6'},     {8, '7'},
    {9, '8'},      {10, '9'},     {11, '0'},
};

}  // namespace

const LinuxKey& LinuxKeyOf(Key key) {
  return kLinuxKeys[Index(key)];
}

namespace linuxoutput {

// Records the new state and reports only a change: down, down, up, up gives kPress, kNone,
// kRelease, kNone.
KeyState::Value KeyState::Next(Key key, bool up) {
  const bool wasDown = down_[Index(key)];
  down_[Index(key)] = !up;
  if (up) {
    return wasDown ? kRelease : kNone;
  }
  return wasDown ? kNone : kPress;
}

std::vector<Key> KeyState::Held() const {
  std::vector<Key> keys;
  for (int key = 0; key < kKeyCount; ++key) {
    if (down_[key]) {
      keys.push_back(static_cast<Key>(key));
    }
  }
  // Key's own order is not the evdev order: the first three keys have codes 105, 106 and 103, and
  // leave here as 103, 105, 106.
  std::sort(keys.begin(), keys.end(),
            [](Key a, Key b) { return LinuxKeyOf(a).Evdev < LinuxKeyOf(b).Evdev; });
  return keys;
}

LinuxKeySink::~LinuxKeySink() {
  // Held returns a copy, so Send can clear the state while the loop runs.
  for (Key key : state_.Held()) {
    Send(KeyEvent{key, true});
  }
  if (route_ != nullptr) {
    route_->Flush();
  }
}

void LinuxKeySink::Send(const TickKeys& keys) {
  for (const KeyEvent& event : keys) {
    Send(event);
  }
  if (route_ != nullptr) {
    route_->Flush();
  }
}

void LinuxKeySink::Send(const KeyEvent& event) {
  // The state advances even with no route, so it follows the decisions either way.
  const KeyState::Value value = state_.Next(event.Which, event.Up);
  if (value != KeyState::kNone && route_ != nullptr) {
    route_->Send(LinuxKeyOf(event.Which).Evdev, value);
  }
}

namespace {

Route<KeyRoute> ChooseKeyRoute(const std::string& only, bool probe,
                               const KeySet* release = nullptr) {
  // `release` is captured as a bare pointer, which is enough because ChooseRoute calls the opener
  // before it returns.
  return ChooseRoute<KeyRoute>(only, probe, OpenUinputKeys,
                               [release](std::string& why) { return OpenXTestKeys(why, release); });
}

}  // namespace

std::unique_ptr<KeyRoute> OpenKeyRoute(const std::string& only, const KeySet& keys) {
  Route<KeyRoute> route = ChooseKeyRoute(only, false, &keys);
  // The result can be ignored: a null route is one the sink accepts.
  route.OpenedOrSaid("send keys");
  return std::move(route.Opened);
}

std::string DescribeKeyRoute(const std::string& only) {
  return ChooseKeyRoute(only, true).Describe();
}

}  // namespace linuxoutput
