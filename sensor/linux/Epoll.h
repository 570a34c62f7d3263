// Several descriptors behind one, as a source shows them to the caller's event loop: an epoll
// set, readable while any descriptor in it is, and asked without waiting which ones are.
#pragma once

#include <cstdint>

namespace linuxsensor {

class Epoll {
 public:
  // An empty set; Fd() is -1 where the system refuses one.
  Epoll();
  ~Epoll();
  Epoll(const Epoll&) = delete;
  Epoll& operator=(const Epoll&) = delete;

  int Fd() const { return fd_; }
  // Watches `fd` for input (and its hang-up or error, always reported); false where it cannot.
  bool Add(int fd);
  // Stops watching `fd`, which stays open.
  void Remove(int fd);

  // What is ready now, without waiting: the events of `fd` (EPOLLIN, EPOLLHUP, EPOLLERR), 0
  // where it is not ready. Asked once for every descriptor by Take, then read by Of.
  void Take();
  std::uint32_t Of(int fd) const;

 private:
  static constexpr int kMost = 8;
  int fd_;
  int taken_ = 0;
  struct Ready {
    int Fd;
    std::uint32_t Events;
  } ready_[kMost];
};

}  // namespace linuxsensor
