// What the sensors that wake the event loop (GLib's default context) share: a thread beside it,
// and a source of the loop that wakes for descriptors and at a deadline.
#pragma once

#include <glib.h>

#include <chrono>
#include <functional>

namespace linuxsensor {

// Starts `run` on a thread of its own, detached, with every signal blocked (signals are the
// event loop's); false where the system refuses a thread.
bool StartBeside(std::function<void()> run);

// A source attached to the default context whose dispatch calls `dispatch(owner)`, for the
// descriptors added to it and for its ready time; freed by FreeLoopSource.
GSource* NewLoopSource(void* owner, void (*dispatch)(void* owner));
void FreeLoopSource(GSource* source);

// Wakes `source` a millisecond after `left` from now, so that the tick then finds the deadline
// past; never, if it is past already.
void WakeAfter(GSource* source, std::chrono::steady_clock::duration left);

}  // namespace linuxsensor
