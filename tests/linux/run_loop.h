// The caller's event loop of a source, as the program's is but with poll(2) and no library: the
// source's descriptor watched, its deadline asked at each turn by the clock that the test
// drives, and its Dispatch run for either.
#pragma once

#include <poll.h>

#include <chrono>

#include "sensor/TiltSource.h"

using SourceNow = TiltSource::Clock::time_point (*)();

// One turn: waits up to a millisecond for the descriptor, then dispatches if it is readable or
// the deadline has come.
inline void TurnOnce(TiltSource& source, SourceNow now = TiltSource::Clock::now) {
  pollfd ready{source.Fd(), POLLIN, 0};
  const bool readable = poll(&ready, 1, 1) == 1;
  if (readable || source.Deadline() <= now()) {
    source.Dispatch();
  }
}

// Turns until `done()` holds, for 5 s at most; whether it does.
template <class Done>
bool RunLoopUntil(TiltSource& source, Done done, SourceNow now = TiltSource::Clock::now) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (!done() && std::chrono::steady_clock::now() < end) {
    TurnOnce(source, now);
  }
  return done();
}

// `turns` turns, whatever comes.
inline void Turn(TiltSource& source, int turns, SourceNow now = TiltSource::Clock::now) {
  for (int turn = 0; turn < turns; ++turn) {
    TurnOnce(source, now);
  }
}
