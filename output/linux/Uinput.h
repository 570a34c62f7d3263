// A device made through /dev/uinput: the virtual keyboard, gamepad and mouse. Destroying it
// makes the kernel release whatever it still holds.
#pragma once

#include <libevdev/libevdev.h>
#include <linux/input.h>

#include <cstddef>
#include <memory>
#include <string>

struct libevdev_uinput;

namespace linuxoutput {

class UinputDevice {
 public:
  // Made from `description`, which is freed; null, with `why`, where it cannot be (`what` names
  // the device there, "virtual keyboard").
  static std::unique_ptr<UinputDevice> Make(libevdev* description, const char* what,
                                            std::string& why);
  ~UinputDevice();
  UinputDevice(const UinputDevice&) = delete;
  UinputDevice& operator=(const UinputDevice&) = delete;

  // The events in one write. A full input queue drops them, as a busy device's would be.
  void Write(const input_event* events, std::size_t count);

  static input_event Event(int type, int code, int value);

 private:
  UinputDevice(libevdev_uinput* device, int fd) : device_(device), fd_(fd) {}

  libevdev_uinput* device_;
  int fd_;
};

}  // namespace linuxoutput
