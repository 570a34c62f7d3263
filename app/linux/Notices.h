// Where the native program was started without a terminal (from the desktop entry, its actions
// or a keyboard shortcut), what it says on standard error would go unseen: each of its own
// lines ("tiltkeys: ...") is then also shown as a desktop notification, through notify-send,
// so that a usage error or "nothing to level" is seen.
#pragma once

#include <string>
#include <thread>

namespace linuxapp {

class Notices {
 public:
  // Does nothing where standard error is a terminal, or `notifySend` is "" (none on the PATH).
  explicit Notices(std::string notifySend);
  // Every line said by then has gone to standard error and, as a notice, to the desktop.
  ~Notices();
  Notices(const Notices&) = delete;
  Notices& operator=(const Notices&) = delete;

  // notify-send on `path` ($PATH), or "".
  static std::string Find(const std::string& path);

 private:
  void Pass(int from);
  void Finish();

  std::string notifySend_;
  int terminal_ = -1;  // where standard error went before
  std::thread reader_;
};

}  // namespace linuxapp
