// The uinput route: a virtual keyboard with the four arrow keys, through libevdev. Destroying
// the device makes the kernel release whatever it still holds.
#include <fcntl.h>
#include <libevdev/libevdev-uinput.h>
#include <libevdev/libevdev.h>
#include <linux/input.h>
#include <linux/uinput.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstring>

#include "platform/linux/Keys.h"
#include "steering/KeyNames.h"

namespace linuxos {
namespace {

class UinputKeys : public KeyOutput {
 public:
  UinputKeys(libevdev_uinput* device, int fd) : device_(device), fd_(fd) {}
  ~UinputKeys() override {
    Flush();
    libevdev_uinput_destroy(device_);
    ::close(fd_);  // ours: libevdev closes only the descriptors it opened itself
  }
  UinputKeys(const UinputKeys&) = delete;
  UinputKeys& operator=(const UinputKeys&) = delete;

  // Each key event is its own report, and a tick's reports go in one write.
  void Send(int keyCode, KeyState::Value value) override {
    if (queued_ + 2 > queue_.size()) {
      Flush();
    }
    queue_[queued_++] = Event(EV_KEY, keyCode, value);
    queue_[queued_++] = Event(EV_SYN, SYN_REPORT, 0);
  }

  void Flush() override {
    if (queued_ != 0) {
      // A full input queue drops the events, as a busy keyboard would; a tick tells nothing.
      [[maybe_unused]] const ssize_t written =
          ::write(fd_, queue_.data(), queued_ * sizeof(input_event));
      queued_ = 0;
    }
  }

 private:
  static input_event Event(int type, int code, int value) {
    input_event event{};
    event.type = static_cast<__u16>(type);
    event.code = static_cast<__u16>(code);
    event.value = value;
    return event;
  }

  libevdev_uinput* device_;
  int fd_;
  std::array<input_event, 8> queue_{};  // a tick's four events and their reports
  std::size_t queued_ = 0;
};

}  // namespace

int OpenUinputNode(std::string& why) {
  const int fd = ::open("/dev/uinput", O_RDWR | O_CLOEXEC);
  if (fd < 0) {
    why = std::string("/dev/uinput: ") + std::strerror(errno);
  }
  return fd;
}

bool ProbeUinput(std::string& why) {
  const int fd = OpenUinputNode(why);
  if (fd < 0) {
    return false;
  }
  unsigned version = 0;
  const bool isUinput = ::ioctl(fd, UI_GET_VERSION, &version) == 0;
  if (!isUinput) {
    why = std::string("/dev/uinput is not uinput: ") + std::strerror(errno);
  }
  ::close(fd);
  return isUinput;
}

std::unique_ptr<KeyOutput> OpenUinput(std::string& why) {
  const int fd = OpenUinputNode(why);
  if (fd < 0) {
    return nullptr;
  }
  libevdev* description = libevdev_new();
  libevdev_set_name(description, "tiltkeys arrow keys");
  libevdev_set_id_bustype(description, BUS_VIRTUAL);
  libevdev_enable_event_type(description, EV_KEY);
  // Every key that the steering can be given, so that any --keys works.
  for (int i = 0; i < KeyNameCount(); ++i) {
    libevdev_enable_event_code(description, EV_KEY, KeyNames()[i].EvdevCode, nullptr);
  }
  libevdev_uinput* device = nullptr;
  const int error = libevdev_uinput_create_from_device(description, fd, &device);
  libevdev_free(description);
  if (error != 0) {
    ::close(fd);
    why = std::string("creating the virtual keyboard: ") + std::strerror(-error);
    return nullptr;
  }
  return std::make_unique<UinputKeys>(device, fd);
}

}  // namespace linuxos
