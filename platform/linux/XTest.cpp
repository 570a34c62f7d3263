// The XTest route: key events faked into the X server, for X11 sessions without uinput.
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
#include <linux/input-event-codes.h>

#include "platform/linux/Keys.h"

namespace linuxos {
namespace {

class XTestKeys : public KeyOutput {
 public:
  explicit XTestKeys(Display* display) : display_(display) {}
  ~XTestKeys() override { XCloseDisplay(display_); }

  void Send(int keyCode, KeyState::Value value) override {
    const KeyCode code = XKeysymToKeycode(display_, Keysym(keyCode));
    if (code == 0) {
      return;
    }
    // The X server takes no second press of a key that is down: a repeat goes as the server's
    // own autorepeat sends it, a release and a press.
    if (value == KeyState::kRepeat) {
      XTestFakeKeyEvent(display_, code, False, CurrentTime);
    }
    XTestFakeKeyEvent(display_, code, value != KeyState::kRelease ? True : False, CurrentTime);
    XFlush(display_);
  }

 private:
  static KeySym Keysym(int keyCode) {
    switch (keyCode) {
      case KEY_LEFT:
        return XK_Left;
      case KEY_UP:
        return XK_Up;
      case KEY_RIGHT:
        return XK_Right;
      default:
        return XK_Down;
    }
  }

  Display* display_;
};

}  // namespace

std::unique_ptr<KeyOutput> OpenXTest(std::string& why) {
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
  return std::make_unique<XTestKeys>(display);
}

}  // namespace linuxos
