// One tiltkeys steers for a user at a time. The one that runs holds a lock in $XDG_RUNTIME_DIR
// and listens on a socket beside it that only its owner can reach; another start asks it to
// take the present position as level (tiltkeys --level) or to show its window, and ends.
#pragma once

#include <string>

namespace linuxos {

enum class Request { Level, Show };

// Sends `request` to the program that runs for this user. False, with `why` in words for the
// user, where none runs or none can be reached.
bool AskRunning(Request request, std::string& why);

// Makes this start the one that runs: true, or false where another already runs. Where
// XDG_RUNTIME_DIR is not set, or the lock cannot be had for another reason, every start runs:
// true, with nothing to listen on.
bool ClaimRunning();

// From the event loop on, each request that comes is handed to `take`, on the loop's thread.
// Nothing happens without a claim.
void TakeRequests(void (*take)(Request));

}  // namespace linuxos
