// Several descriptors behind one, as a source shows them to the caller's event loop: an epoll
// set, readable while any descriptor in it is. The source's dispatch reads its descriptors
// without waiting, and asks the set nothing.
#pragma once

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

 private:
  int fd_;
};

}  // namespace linuxsensor
