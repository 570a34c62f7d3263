/*
 * Keeps one epoll descriptor and owns only that: the descriptors watched remain their callers' to
 * close.
 */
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
  // Level-triggered: unread input keeps the set readable.
  event.events = EPOLLIN;
  event.data.fd = fd;
  return fd_ >= 0 && fd >= 0 && epoll_ctl(fd_, EPOLL_CTL_ADD, fd, &event) == 0;
}

void Epoll::Remove(int fd) {
  if (fd_ >= 0 && fd >= 0) {
    epoll_ctl(fd_, EPOLL_CTL_DEL, fd, nullptr);
  }
}

}  // namespace linuxsensor
