// The XTest route: key events faked into the X server, for X11 sessions without uinput. Events
// are buffered by Xlib and leave in one write at Flush, with no round trip.
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
#include <linux/input-event-codes.h>

#include "platform/linux/Keys.h"

namespace linuxos {
namespace {

class XTestKeys : public KeyOutput {
 public:
  explicit XTestKeys(Display* display)
      : display_(display),
        left_(XKeysymToKeycode(display, XK_Left)),
        up_(XKeysymToKeycode(display, XK_Up)),
        right_(XKeysymToKeycode(display, XK_Right)),
        down_(XKeysymToKeycode(display, XK_Down)) {}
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
    // The X server takes no second press of a key that is down: a repeat goes as the server's
    // own autorepeat sends it, a release and a press.
    if (value == KeyState::kRepeat) {
      XTestFakeKeyEvent(display_, code, False, CurrentTime);
    }
    XTestFakeKeyEvent(display_, code, value != KeyState::kRelease ? True : False, CurrentTime);
  }

  void Flush() override { XFlush(display_); }

 private:
  KeyCode Code(int keyCode) const {
    switch (keyCode) {
      case KEY_LEFT:
        return left_;
      case KEY_UP:
        return up_;
      case KEY_RIGHT:
        return right_;
      default:
        return down_;
    }
  }

  Display* display_;
  KeyCode left_, up_, right_, down_;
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
