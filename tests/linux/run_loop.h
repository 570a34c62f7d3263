// The event loop (GLib's default context) run by a test until what it waits for has happened.
#pragma once

#include <glib.h>

#include <chrono>
#include <thread>

// Iterates the loop, a millisecond apart, until `done()` holds, for 5 s at most; whether it does.
template <class Done>
bool RunLoopUntil(Done done) {
  const gint64 end = g_get_monotonic_time() + 5'000'000;
  while (!done() && g_get_monotonic_time() < end) {
    g_main_context_iteration(nullptr, FALSE);
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return done();
}
