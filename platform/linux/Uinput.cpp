// The uinput route: a virtual keyboard with the four arrow keys, through libevdev.
#include <fcntl.h>
#include <libevdev/libevdev-uinput.h>
#include <libevdev/libevdev.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/linux/Keys.h"

namespace linuxos {
namespace {

class UinputKeys : public KeyOutput {
 public:
  explicit UinputKeys(libevdev_uinput* device) : device_(device) {}
  ~UinputKeys() override { libevdev_uinput_destroy(device_); }

  void Send(int keyCode, KeyState::Value value) override {
    libevdev_uinput_write_event(device_, EV_KEY, static_cast<unsigned>(keyCode), value);
    libevdev_uinput_write_event(device_, EV_SYN, SYN_REPORT, 0);
  }

 private:
  libevdev_uinput* device_;
};

}  // namespace

std::unique_ptr<KeyOutput> OpenUinput(std::string& why) {
  const int fd = ::open("/dev/uinput", O_RDWR | O_CLOEXEC);
  if (fd < 0) {
    why = std::string("/dev/uinput: ") + std::strerror(errno);
    return nullptr;
  }
  libevdev* description = libevdev_new();
  libevdev_set_name(description, "tiltkeys arrow keys");
  libevdev_enable_event_type(description, EV_KEY);
  for (unsigned key : {KEY_LEFT, KEY_UP, KEY_RIGHT, KEY_DOWN}) {
    libevdev_enable_event_code(description, EV_KEY, key, nullptr);
  }
  libevdev_uinput* device = nullptr;
  const int error = libevdev_uinput_create_from_device(description, fd, &device);
  libevdev_free(description);
  if (error != 0) {
    ::close(fd);
    why = std::string("creating the virtual keyboard: ") + std::strerror(-error);
    return nullptr;
  }
  return std::make_unique<UinputKeys>(device);
}

}  // namespace linuxos
