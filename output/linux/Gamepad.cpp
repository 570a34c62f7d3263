#include "output/linux/Gamepad.h"

#include <libevdev/libevdev.h>
#include <linux/input.h>

#include <array>

#include "output/linux/Uinput.h"

namespace linuxoutput {
namespace {

class UinputGamepad final : public StickSink {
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

}  // namespace

std::unique_ptr<StickSink> OpenGamepad(std::string& why) {
  libevdev* description = libevdev_new();
  libevdev_set_name(description, "tiltkeys gamepad");
  libevdev_set_id_bustype(description, BUS_VIRTUAL);
  libevdev_enable_event_type(description, EV_ABS);
  input_absinfo axis{};
  axis.minimum = -StickPosition::kFull;
  axis.maximum = StickPosition::kFull;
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

}  // namespace linuxoutput
