/*
 * Drives a virtual gamepad stick and moves the pointer on Linux. The gamepad is a uinput device
 * owned by the caller, who closes it by destroying it. The pointer sits behind SendInput: after
 * UsePointer, the first OpenPointer or SendInput chooses between uinput and XTest, and moves take
 * that route until ClosePointer. Both uinput devices end each batch of events with a report mark,
 * which tells readers that the batch is complete.
 */
#include "platform/linux/Analog.h"

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <libevdev/libevdev.h>
#include <linux/input.h>

#include <array>
#include <cstdio>

#include "platform/linux/Route.h"
#include "platform/linux/UinputDevice.h"
#include "platform/os.h"

namespace linuxos {
namespace {

class UinputGamepad final : public StickDevice {
 public:
  explicit UinputGamepad(std::unique_ptr<UinputDevice> device) : device_(std::move(device)) {}
  ~UinputGamepad() override {
    Move({});  // games see the stick let go before the device goes
  }
  UinputGamepad(const UinputGamepad&) = delete;
  UinputGamepad& operator=(const UinputGamepad&) = delete;

  void Move(const StickPosition& position) override {
    std::array<input_event, 3> events{};
    std::size_t count = 0;
    // An absolute axis keeps its value until told otherwise, so only changes are sent: from X 100,
    // Y 0 to X 300, Y 0 writes ABS_X 300 and the report mark. The array's three places fit both
    // axes and the mark.
    if (position.X != last_.X) {
      events[count++] = UinputDevice::Event(EV_ABS, ABS_X, position.X);
    }
    if (position.Y != last_.Y) {
      events[count++] = UinputDevice::Event(EV_ABS, ABS_Y, position.Y);
    }
    if (count == 0) {
      return;
    }
    events[count++] = UinputDevice::Event(EV_SYN, SYN_REPORT, 0);
    device_->Write(events.data(), count);
    last_ = position;
  }

 private:
  std::unique_ptr<UinputDevice> device_;
  StickPosition last_;
};

// Where SendInput's moves go.
class PointerRoute {
 public:
  virtual ~PointerRoute() = default;
  virtual void Move(int dx, int dy) = 0;
};

class UinputPointer final : public PointerRoute {
 public:
  explicit UinputPointer(std::unique_ptr<UinputDevice> device) : device_(std::move(device)) {}

  void Move(int dx, int dy) override {
    std::array<input_event, 3> events{};
    std::size_t count = 0;
    // Relative events are distances, so a zero one says nothing and is left out.
    if (dx != 0) {
      events[count++] = UinputDevice::Event(EV_REL, REL_X, dx);
    }
    if (dy != 0) {
      events[count++] = UinputDevice::Event(EV_REL, REL_Y, dy);
    }
    events[count++] = UinputDevice::Event(EV_SYN, SYN_REPORT, 0);
    device_->Write(events.data(), count);
  }

 private:
  std::unique_ptr<UinputDevice> device_;
};

class XTestPointer final : public PointerRoute {
 public:
  // Takes over the connection and closes it when destroyed; a copy would close it twice, so
  // copying is deleted.
  explicit XTestPointer(Display* display) : display_(display) {}
  ~XTestPointer() override { XCloseDisplay(display_); }
  XTestPointer(const XTestPointer&) = delete;
  XTestPointer& operator=(const XTestPointer&) = delete;

  void Move(int dx, int dy) override {
    XTestFakeRelativeMotionEvent(display_, dx, dy, CurrentTime);
    // Xlib only queues the motion; without the flush it could wait there for some later request.
    XFlush(display_);
  }

 private:
  Display* display_;
};

std::unique_ptr<PointerRoute> OpenUinputPointer(std::string& why) {
  libevdev* description = libevdev_new();
  libevdev_set_name(description, "tiltkeys pointer");
  libevdev_set_id_bustype(description, BUS_VIRTUAL);
  libevdev_enable_event_type(description, EV_REL);
  libevdev_enable_event_code(description, EV_REL, REL_X, nullptr);
  libevdev_enable_event_code(description, EV_REL, REL_Y, nullptr);
  // A mouse has a button: without one, udev and the desktop take it for no pointer.
  libevdev_enable_event_type(description, EV_KEY);
  libevdev_enable_event_code(description, EV_KEY, BTN_LEFT, nullptr);
  // Make frees the description, so it must not be freed or used after this.
  std::unique_ptr<UinputDevice> device = UinputDevice::Make(description, "virtual mouse", why);
  return device != nullptr ? std::make_unique<UinputPointer>(std::move(device)) : nullptr;
}

std::unique_ptr<PointerRoute> OpenXTestPointer(std::string& why) {
  Display* display = OpenXTestDisplay(why);
  return display != nullptr ? std::make_unique<XTestPointer>(display) : nullptr;
}

std::unique_ptr<PointerRoute>& Pointer() {
  // The holder is never freed, so no route is destroyed by static cleanup at exit; ClosePointer
  // does that.
  static auto* pointer = new std::unique_ptr<PointerRoute>;
  return *pointer;
}

Route<PointerRoute> Choose(bool probe) {
  return ChooseRoute<PointerRoute>(probe, OpenUinputPointer, OpenXTestPointer);
}

bool used = false;
// Set at the first attempt, whether or not it succeeds, and never cleared: a failure is printed
// once, and nothing reopens the pointer after ClosePointer.
bool opened = false;

}  // namespace

void UsePointer() {
  used = true;
}

std::unique_ptr<StickDevice> OpenGamepad(std::string& why) {
  libevdev* description = libevdev_new();
  libevdev_set_name(description, "tiltkeys gamepad");
  libevdev_set_id_bustype(description, BUS_VIRTUAL);
  libevdev_enable_event_type(description, EV_ABS);
  input_absinfo axis{};
  axis.minimum = -StickPosition::kFull;
  axis.maximum = StickPosition::kFull;
  // The kernel takes changes well inside the fuzz for noise, so a step of 5 from the current value
  // is not passed on. The flat value tells readers to treat anything within 128 of the centre as
  // rest.
  axis.fuzz = 16;
  axis.flat = 128;
  libevdev_enable_event_code(description, EV_ABS, ABS_X, &axis);
  libevdev_enable_event_code(description, EV_ABS, ABS_Y, &axis);
  libevdev_enable_event_type(description, EV_KEY);
  // Two buttons: udev takes a device with fewer than two joystick buttons or axes (ABS_X and
  // ABS_Y are not counted) for no joystick; BTN_SOUTH is what SDL maps a gamepad by.
  libevdev_enable_event_code(description, EV_KEY, BTN_SOUTH, nullptr);
  libevdev_enable_event_code(description, EV_KEY, BTN_EAST, nullptr);
  std::unique_ptr<UinputDevice> device = UinputDevice::Make(description, "virtual gamepad", why);
  return device != nullptr ? std::make_unique<UinputGamepad>(std::move(device)) : nullptr;
}

void OpenPointer() {
  if (!used || opened) {
    return;
  }
  opened = true;
  Route<PointerRoute> choice = Choose(false);
  Pointer() = std::move(choice.Opened);
  if (!Pointer()) {
    std::fprintf(stderr,
                 "tiltkeys: no way to move the pointer: uinput: %s; XTest: %s. See the README for "
                 "the udev rule that grants /dev/uinput.\n",
                 choice.UinputWhy.c_str(), choice.XTestWhy.c_str());
  }
}

void ClosePointer() {
  Pointer().reset();
}

std::string DescribePointerRoute() {
  // The probe's result is a temporary and never becomes Pointer(), so describing the route leaves
  // the one in use alone.
  return Choose(true).Describe();
}

}  // namespace linuxos

UINT SendInput(UINT cInputs, LPINPUT pInputs, int cbSize) {
  if (cbSize != static_cast<int>(sizeof(INPUT))) {
    return 0;
  }
  linuxos::OpenPointer();
  for (UINT i = 0; i < cInputs; ++i) {
    // Stops at the first entry that is not a mouse move and returns how many came before it; those
    // have already been handled.
    if (pInputs[i].type != INPUT_MOUSE || (pInputs[i].mi.dwFlags & MOUSEEVENTF_MOVE) == 0) {
      return i;
    }
    // With no route, because UsePointer was not called, opening failed or the pointer was closed,
    // the move is dropped but still counted as taken.
    if (linuxos::Pointer()) {
      linuxos::Pointer()->Move(pInputs[i].mi.dx, pInputs[i].mi.dy);
    }
  }
  return cInputs;
}
