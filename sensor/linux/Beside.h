// A thread beside the caller's event loop, for reads that may block in the kernel.
#pragma once

#include <functional>

namespace linuxsensor {

// Starts `run` on a thread of its own, detached, with every signal blocked (signals are the
// event loop's); false where the system refuses a thread.
bool StartBeside(std::function<void()> run);

}  // namespace linuxsensor
