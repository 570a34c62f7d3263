// How old the last good reading is, and what follows from it, for every sensor that the
// native program reads beside its ticks: no good reading for 250 ms is level, so that every key
// is released; and with --smooth each good reading passes the One Euro filter, for the time
// since the one before, which starts afresh where the tilt has dropped to level or to a new
// rest.
#pragma once

#include <chrono>
#include <optional>

#include "steering/Smoothing.h"
#include "steering/Tilt.h"

class Freshness {
 public:
  using Clock = std::chrono::steady_clock;
  static constexpr std::chrono::milliseconds kStale{250};

  Freshness(Clock::time_point now, bool smooth) : last_(now) {
    if (smooth) {
      smoothing_.emplace();
    }
  }

  // A good reading, had at `now` and made at `made` (the sensor's own time where it gives one,
  // else `now` too): the tilt to steer with.
  Tilt Took(const Tilt& reading, Clock::time_point now, Clock::duration made) {
    last_ = now;
    lapsed_ = false;
    const Clock::duration since = made - made_;
    made_ = made;
    if (!smoothing_) {
      return reading;
    }
    return smoothing_->Next(reading, std::chrono::duration_cast<std::chrono::microseconds>(since));
  }
  Tilt Took(const Tilt& reading, Clock::time_point now) {
    return Took(reading, now, now.time_since_epoch());
  }

  // Whether 250 ms have passed since the last good reading.
  bool Stale(Clock::time_point now) const { return now - last_ >= kStale; }
  // When the level of a silence is due: 250 ms after the last good reading (or the last wait),
  // and none once it has been given, until the next good reading.
  Clock::time_point Deadline() const { return lapsed_ ? Clock::time_point::max() : last_ + kStale; }

  // Level, once stale: the next reading starts the smoothing afresh.
  Tilt Lapsed() {
    lapsed_ = true;
    Restart();
    return {};
  }
  // The next reading starts the smoothing afresh (a level, a new rest).
  void Restart() {
    if (smoothing_) {
      smoothing_->Restart();
    }
  }
  // Another 250 ms from `now` (a raw read asked, which has as long as a sample has).
  void Wait(Clock::time_point now) {
    last_ = now;
    lapsed_ = false;
  }

 private:
  Clock::time_point last_;
  bool lapsed_ = false;  // the level of the last silence given
  Clock::duration made_{};
  std::optional<Smoothing> smoothing_;
};
