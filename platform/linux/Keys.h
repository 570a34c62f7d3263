// Keys into the Linux desktop: through uinput as a virtual keyboard when /dev/uinput can
// be opened, else through the X server's XTest extension. TILTKEYS_INPUT=uinput or xtest
// picks one route only.
//
// A tick's events are queued by keybd_event and leave together at FlushKeys, which the event
// loop calls after each timer event. CloseKeys, at the program's end, releases every key
// still held: Windows leaves such a key to the user's next key press, but an X server goes on
// auto-repeating a faked key after its client has gone.
#pragma once

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "platform/os.h"

namespace linuxos {

// What one key event becomes on the way out: an evdev value (1 press, 2 repeat, 0 release),
// or nothing for the release of a key that is not down, which the input layer would drop.
class KeyState {
 public:
  enum Value { kNone = -1, kRelease = 0, kPress = 1, kRepeat = 2 };

  // The evdev key code of a virtual key that the steering can be given; 0 for any other key.
  static int KeyCode(BYTE virtualKey);

  Value Next(BYTE virtualKey, bool up);

  // The keys that are down, as virtual keys, in the order of their codes.
  std::vector<BYTE> Held() const;

 private:
  std::array<bool, 256> down_{};
};

// A route into the desktop's input.
class KeyOutput {
 public:
  virtual ~KeyOutput() = default;
  virtual void Send(int keyCode, KeyState::Value value) = 0;
  // Sends what Send has queued.
  virtual void Flush() {}
};

std::unique_ptr<KeyOutput> OpenUinput(std::string& why);
std::unique_ptr<KeyOutput> OpenXTest(std::string& why);

// Whether /dev/uinput opens as uinput, without making a device; `why` it does not.
bool ProbeUinput(std::string& why);

// The keys are not used (an analog output replaces them): no route is opened, and no key
// device made.
void UseNoKeys();

// Opens a route, once; if none opens, says so on standard error, once, and carries on.
void OpenKeys();

// The route that would open now, and why the others do not, found without making an input
// device: for --list-sensors.
std::string DescribeKeyRoute();

void FlushKeys();

// Releases the keys still held, sends them and closes the route.
void CloseKeys();

// Sends keys to `output` from now on instead (tests use this seam).
void UseKeyOutput(std::unique_ptr<KeyOutput> output);

}  // namespace linuxos
