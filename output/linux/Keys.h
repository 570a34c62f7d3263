// Keys into the Linux desktop: through uinput as a virtual keyboard when /dev/uinput can be
// opened, else through the X server's XTest extension (Route.h chooses).
//
// A tick's events are queued and leave together. At the end the sink releases every
// key still held: Windows leaves such a key to the user's next key press, but an X server goes
// on auto-repeating a faked key after its client has gone.
#pragma once

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "output/Keys.h"

// What Linux calls each key: its evdev key code, for uinput, and its X keysym, for XTest.
struct LinuxKey {
  int Evdev;
  unsigned long Keysym;
};
const LinuxKey& LinuxKeyOf(Key key);

namespace linuxoutput {

// What one key event becomes on the way out: an evdev value (1 press, 0 release), or nothing
// for a key that stays as it is: a held key is one press until its release, as a real key is,
// and its repeats are the system's own (the kernel's, X's, the compositor's).
class KeyState {
 public:
  enum Value { kNone = -1, kRelease = 0, kPress = 1 };

  Value Next(Key key, bool up);

  // The keys that are down, in the order of their evdev codes.
  std::vector<Key> Held() const;

 private:
  std::array<bool, kKeyCount> down_{};
};

// A route into the desktop's input, by evdev key code.
class KeyRoute {
 public:
  virtual ~KeyRoute() = default;
  virtual void Send(int keyCode, KeyState::Value value) = 0;
  // Sends what Send has queued.
  virtual void Flush() {}
};

std::unique_ptr<KeyRoute> OpenUinputKeys(std::string& why);
// XTest's keys are the X server's: a start releases any of `release` that the server shows
// down, as a tiltkeys killed outright (SIGKILL) leaves them.
std::unique_ptr<KeyRoute> OpenXTestKeys(std::string& why, const KeySet* release = nullptr);

// The keys over a route; with none, the keys are kept track of and go nowhere.
class LinuxKeySink {
 public:
  explicit LinuxKeySink(std::unique_ptr<KeyRoute> route) : route_(std::move(route)) {}
  // Releases the keys still held, sends them and closes the route.
  ~LinuxKeySink();
  LinuxKeySink(const LinuxKeySink&) = delete;
  LinuxKeySink& operator=(const LinuxKeySink&) = delete;

  void Send(const TickKeys& keys);

 private:
  void Send(const KeyEvent& event);

  KeyState state_;
  std::unique_ptr<KeyRoute> route_;
};

// The route that opens for `keys` (`only`: TILTKEYS_INPUT, "" for any); if none opens, says so
// on standard error, once, and gives none: the keys go nowhere.
std::unique_ptr<KeyRoute> OpenKeyRoute(const std::string& only, const KeySet& keys = {});

// The route that would open now, and why the others do not, found without making an input
// device: for --list-sensors.
std::string DescribeKeyRoute(const std::string& only);

}  // namespace linuxoutput
