// The XTest route: key events faked into the X server, for X11 sessions without uinput. Events
// are buffered by Xlib and leave in one write at Flush, with no round trip.
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <linux/input-event-codes.h>

#include <array>

#include "output/linux/Keys.h"
#include "output/linux/Route.h"

namespace linuxoutput {
namespace {

class XTestKeys final : public KeyRoute {
 public:
  // The X key codes of every key that the steering can be given, looked up once; any of
  // `release` that the server shows down (left by a tiltkeys that was killed) released.
  XTestKeys(Display* display, const KeySet* release) : display_(display) {
    for (int i = 0; i < kKeyCount; ++i) {
      const LinuxKey& key = LinuxKeyOf(static_cast<Key>(i));
      if (key.Evdev >= 0 && key.Evdev < static_cast<int>(codes_.size())) {
        codes_[key.Evdev] = XKeysymToKeycode(display, key.Keysym);
      }
    }
    if (release != nullptr) {
      char down[32] = {};
      XQueryKeymap(display, down);
      for (const Key key : {release->Left, release->Right, release->Up, release->Down}) {
        const KeyCode code = Code(LinuxKeyOf(key).Evdev);
        if (code != 0 && (down[code / 8] & (1 << (code % 8))) != 0) {
          XTestFakeKeyEvent(display, code, False, CurrentTime);
        }
      }
      XFlush(display);
    }
  }
  ~XTestKeys() override {
    XSync(display_, False);  // the last releases reach the server before the connection goes
    XCloseDisplay(display_);
  }
  XTestKeys(const XTestKeys&) = delete;
  XTestKeys& operator=(const XTestKeys&) = delete;

  void Send(int keyCode, KeyState::Value value) override {
    const KeyCode code = Code(keyCode);
    if (code == 0) {
      return;
    }
    // A held key is one press until its release: any repeat is the X server's own.
    XTestFakeKeyEvent(display_, code, value == KeyState::kPress ? True : False, CurrentTime);
  }

  void Flush() override { XFlush(display_); }

 private:
  KeyCode Code(int keyCode) const {
    return keyCode >= 0 && keyCode < static_cast<int>(codes_.size()) ? codes_[keyCode] : 0;
  }

  Display* display_;
  std::array<KeyCode, 256> codes_{};  // by evdev code; 0 where none
};

}  // namespace

Display* OpenXTestDisplay(std::string& why) {
  Display* display = XOpenDisplay(nullptr);
  if (display == nullptr) {
    why = "no X display";
    return nullptr;
  }
  int event = 0;
  int error = 0;
  int major = 0;
  int minor = 0;
  if (!XTestQueryExtension(display, &event, &error, &major, &minor)) {
    XCloseDisplay(display);
    why = "the X server has no XTest extension";
    return nullptr;
  }
  return display;
}

std::unique_ptr<KeyRoute> OpenXTestKeys(std::string& why, const KeySet* release) {
  Display* display = OpenXTestDisplay(why);
  return display != nullptr ? std::make_unique<XTestKeys>(display, release) : nullptr;
}

}  // namespace linuxoutput
