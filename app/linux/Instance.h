// One tiltkeys steers for a user at a time. The one that runs holds a lock in $XDG_RUNTIME_DIR
// and listens on a socket beside it that only its owner can reach; another start asks it to
// take the present position as level (tiltkeys --level), to pause or resume (--pause,
// --resume, --toggle) or to show its window, and ends.
#pragma once

#include <functional>
#include <string>

#include "app/Options.h"

namespace linuxapp {

class Instance {
 public:
  // `runtimeFolder`: $XDG_RUNTIME_DIR, "" where it is not set.
  explicit Instance(std::string runtimeFolder) : folder_(std::move(runtimeFolder)) {}
  ~Instance();
  Instance(const Instance&) = delete;
  Instance& operator=(const Instance&) = delete;

  // Sends `request` to the program that runs for this user and waits, a second at most, for
  // its answer that it has taken it. False, with `why` in words for the user, where none runs,
  // none can be reached, or the one that runs does not answer (stopped, or hung).
  bool Ask(Request request, std::string& why) const;

  // Makes this start the one that runs: true, or false where another already runs. Where the
  // runtime folder is not set, or the lock cannot be had for another reason, every start runs:
  // true, with nothing to listen on (and, but for a folder not set, a line on standard error
  // that says why). The lock is held until the process ends, and the socket is removed with
  // this instance.
  bool Claim();

  // From the event loop on, each request that comes is handed to `take`, on the loop's thread,
  // and answered if `take` says it took it. Nothing happens without a claim.
  void TakeRequests(std::function<bool(Request)> take);

 private:
  // $XDG_RUNTIME_DIR/tiltkeys.NAME; "" where the folder is not set or the path would not fit a
  // socket's address.
  std::string RuntimePath(const char* name) const;

  std::string folder_;
  int listening_ = -1;  // the socket of the program that runs, once claimed
  unsigned watch_ = 0;  // the event loop's source for it
  std::function<bool(Request)> take_;
};

}  // namespace linuxapp
