#include "sensor/linux/Epoll.h"

#include <sys/epoll.h>
#include <unistd.h>

namespace linuxsensor {

Epoll::Epoll() : fd_(epoll_create1(EPOLL_CLOEXEC)) {}

Epoll::~Epoll() {
  if (fd_ >= 0) {
    close(fd_);
  }
}

bool Epoll::Add(int fd) {
  epoll_event event{};
  event.events = EPOLLIN;
  event.data.fd = fd;
  return fd_ >= 0 && fd >= 0 && epoll_ctl(fd_, EPOLL_CTL_ADD, fd, &event) == 0;
}

void Epoll::Remove(int fd) {
  if (fd_ >= 0 && fd >= 0) {
    epoll_ctl(fd_, EPOLL_CTL_DEL, fd, nullptr);
  }
}

void Epoll::Take() {
  epoll_event events[kMost];
  const int got = fd_ >= 0 ? epoll_wait(fd_, events, kMost, 0) : 0;
  taken_ = got > 0 ? got : 0;
  for (int at = 0; at < taken_; ++at) {
    ready_[at] = {events[at].data.fd, events[at].events};
  }
}

std::uint32_t Epoll::Of(int fd) const {
  for (int at = 0; at < taken_; ++at) {
    if (ready_[at].Fd == fd) {
      return ready_[at].Events;
    }
  }
  return 0;
}

}  // namespace linuxsensor
