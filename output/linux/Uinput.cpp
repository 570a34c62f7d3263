// The uinput route: devices made through /dev/uinput with libevdev, and the virtual keyboard
// with every key that the steering can be given. Destroying a device makes the kernel release
// whatever it still holds.
#include "output/linux/Uinput.h"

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

#include "output/linux/Keys.h"
#include "output/linux/Route.h"

namespace linuxoutput {
namespace {

class UinputKeys final : public KeyRoute {
 public:
  explicit UinputKeys(std::unique_ptr<UinputDevice> device) : device_(std::move(device)) {}
  ~UinputKeys() override { Flush(); }
  UinputKeys(const UinputKeys&) = delete;
  UinputKeys& operator=(const UinputKeys&) = delete;

  // Each key event is its own report, and a tick's reports go in one write.
  void Send(int keyCode, KeyState::Value value) override {
    if (queued_ + 2 > queue_.size()) {
      Flush();
    }
    queue_[queued_++] = UinputDevice::Event(EV_KEY, keyCode, value);
    queue_[queued_++] = UinputDevice::Event(EV_SYN, SYN_REPORT, 0);
  }

  void Flush() override {
    if (queued_ != 0) {
      device_->Write(queue_.data(), queued_);
      queued_ = 0;
    }
  }

 private:
  std::unique_ptr<UinputDevice> device_;
  std::array<input_event, 8> queue_{};  // a tick's four events and their reports
  std::size_t queued_ = 0;
};

// /dev/uinput, open; -1, with `why`, if it cannot be.
int OpenUinputNode(std::string& why) {
  const int fd = ::open("/dev/uinput", O_RDWR | O_CLOEXEC);
  if (fd < 0) {
    why = std::string("/dev/uinput: ") + std::strerror(errno);
  }
  return fd;
}

}  // namespace

std::unique_ptr<UinputDevice> UinputDevice::Make(libevdev* description, const char* what,
                                                 std::string& why) {
  std::unique_ptr<UinputDevice> made;
  if (const int fd = OpenUinputNode(why); fd >= 0) {
    libevdev_uinput* device = nullptr;
    if (const int error = libevdev_uinput_create_from_device(description, fd, &device);
        error == 0) {
      made.reset(new UinputDevice(device, fd));
    } else {
      ::close(fd);
      why = std::string("creating the ") + what + ": " + std::strerror(-error);
    }
  }
  libevdev_free(description);
  return made;
}

UinputDevice::~UinputDevice() {
  libevdev_uinput_destroy(device_);
  ::close(fd_);  // ours: libevdev closes only the descriptors it opened itself
}

void UinputDevice::Write(const input_event* events, std::size_t count) {
  [[maybe_unused]] const ssize_t written = ::write(fd_, events, count * sizeof events[0]);
}

input_event UinputDevice::Event(int type, int code, int value) {
  input_event event{};
  event.type = static_cast<__u16>(type);
  event.code = static_cast<__u16>(code);
  event.value = value;
  return event;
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

std::unique_ptr<KeyRoute> OpenUinputKeys(std::string& why) {
  libevdev* description = libevdev_new();
  libevdev_set_name(description, "tiltkeys arrow keys");
  libevdev_set_id_bustype(description, BUS_VIRTUAL);
  libevdev_enable_event_type(description, EV_KEY);
  // Every key that the steering can be given, so that any --keys works.
  for (int key = 0; key < kKeyCount; ++key) {
    libevdev_enable_event_code(description, EV_KEY, LinuxKeyOf(static_cast<Key>(key)).Evdev,
                               nullptr);
  }
  // A held key is one press; the kernel repeats it for the clients that take its repeats (the
  // console, a program that reads evdev), at the delay and the period of a keyboard's.
  libevdev_enable_event_type(description, EV_REP);
  const int delay = 250;
  const int period = 33;
  libevdev_enable_event_code(description, EV_REP, REP_DELAY, &delay);
  libevdev_enable_event_code(description, EV_REP, REP_PERIOD, &period);
  std::unique_ptr<UinputDevice> device = UinputDevice::Make(description, "virtual keyboard", why);
  return device != nullptr ? std::make_unique<UinputKeys>(std::move(device)) : nullptr;
}

}  // namespace linuxoutput
