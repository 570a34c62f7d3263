/*
 * Moves the desktop's pointer by relative steps, through a virtual mouse or the X server. Opening
 * tries the routes in ChooseRoute's order and wraps the one that opens in a sink, which owns its
 * device or connection until it is destroyed. Describing runs the same choice as a probe and keeps
 * only its text.
 */
#include "output/linux/Pointer.h"

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <libevdev/libevdev.h>
#include <linux/input.h>

#include <array>

#include "output/linux/Route.h"
#include "output/linux/Uinput.h"

namespace linuxoutput {
namespace {

class UinputPointer final : public PointerSink {
 public:
  explicit UinputPointer(std::unique_ptr<UinputDevice> device) : device_(std::move(device)) {}

  void Move(std::int32_t dx, std::int32_t dy) override {
    std::array<input_event, 3> events{};
    std::size_t count = 0;
    if (dx != 0) {
      events[count++] = UinputDevice::Event(EV_REL, REL_X, dx);
    }
    if (dy != 0) {
      events[count++] = UinputDevice::Event(EV_REL, REL_Y, dy);
    }
    // The report ends the frame, so that both axes count as one move; with it, a diagonal move
    // fills all three slots.
    events[count++] = UinputDevice::Event(EV_SYN, SYN_REPORT, 0);
    device_->Write(events.data(), count);
  }

 private:
  std::unique_ptr<UinputDevice> device_;
};

class XTestPointer final : public PointerSink {
 public:
  // Takes over the connection and closes it at the end.
  explicit XTestPointer(Display* display) : display_(display) {}
  ~XTestPointer() override { XCloseDisplay(display_); }
  XTestPointer(const XTestPointer&) = delete;
  XTestPointer& operator=(const XTestPointer&) = delete;

  void Move(std::int32_t dx, std::int32_t dy) override {
    XTestFakeRelativeMotionEvent(display_, dx, dy, CurrentTime);
    // Xlib buffers requests; without the flush a move could wait there until later calls push it
    // out.
    XFlush(display_);
  }

 private:
  Display* display_;
};

// Where no route opens.
class NoPointer final : public PointerSink {
 public:
  void Move(std::int32_t, std::int32_t) override {}
};

std::unique_ptr<PointerSink> OpenUinputPointer(std::string& why) {
  libevdev* description = libevdev_new();
  libevdev_set_name(description, "tiltkeys pointer");
  libevdev_set_id_bustype(description, BUS_VIRTUAL);
  libevdev_enable_event_type(description, EV_REL);
  // Relative axes have no range to describe, hence the null data.
  libevdev_enable_event_code(description, EV_REL, REL_X, nullptr);
  libevdev_enable_event_code(description, EV_REL, REL_Y, nullptr);
  // A mouse has a button: without one, udev and the desktop take it for no pointer.
  libevdev_enable_event_type(description, EV_KEY);
  libevdev_enable_event_code(description, EV_KEY, BTN_LEFT, nullptr);
  // Make frees the description whether or not it succeeds, so it must not be used or freed after
  // this.
  std::unique_ptr<UinputDevice> device = UinputDevice::Make(description, "virtual mouse", why);
  return device != nullptr ? std::make_unique<UinputPointer>(std::move(device)) : nullptr;
}

std::unique_ptr<PointerSink> OpenXTestPointer(std::string& why) {
  Display* display = OpenXTestDisplay(why);
  return display != nullptr ? std::make_unique<XTestPointer>(display) : nullptr;
}

Route<PointerSink> ChoosePointerRoute(const std::string& only, bool probe) {
  return ChooseRoute<PointerSink>(only, probe, OpenUinputPointer, OpenXTestPointer);
}

}  // namespace

std::unique_ptr<PointerSink> OpenPointerSink(const std::string& only) {
  Route<PointerSink> route = ChoosePointerRoute(only, false);
  if (!route.OpenedOrSaid("move the pointer")) {
    // PointerOutput calls its sink without a null check, so a failure to open has to give an
    // object that does nothing.
    return std::make_unique<NoPointer>();
  }
  return std::move(route.Opened);
}

std::string DescribePointerRoute(const std::string& only) {
  // A probe makes no uinput device, but the XTest route is really opened; its connection closes
  // when the temporary route goes, at the end of this statement.
  return ChoosePointerRoute(only, true).Describe();
}

}  // namespace linuxoutput
