// IIO sensors read raw are read beside the event loop, never on it. A read of a HID sensor hub
// that sleeps, fails or is pulled out mid-read blocks in the kernel for 5 to 10 s and then
// "succeeds" with zeros; on the loop, that would freeze the window and hold the keys of the
// last tilt. (hdaps, which answers at once, is read without the thread, in the tick.)
//
// PolledTilt reads on a thread of its own, every period (--rate). Paced (Pace), the thread
// counts each good reading up on an eventfd, the source's descriptor, and the Dispatch that the
// caller's loop runs for it hands that reading to the steering: steering lags the sensor by the
// loop's wakeup alone. Unpaced, the window's timer ticks, and each tick's Read takes the latest
// reading that came since the one before. The loop and the thread share nothing but atomics
// and the eventfd: neither ever waits for the other. A reading that has not come within 250 ms
// fails, as any failed read does: the last tilt holds until then, and after 250 ms without a
// good reading the tilt is level, so the keys are released, until the next good reading
// (paced, that is the Deadline's dispatch). With --smooth, each new reading passes the One
// Euro filter; the level of the deadline does not.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

#include "sensor/Freshness.h"
#include "sensor/TiltSource.h"

namespace linuxsensor {

class PolledTilt final : public TiltSource {
 public:
  using Clock = Freshness::Clock;
  using Now = Clock::time_point (*)();
  static constexpr std::chrono::milliseconds kStale = Freshness::kStale;

  // Starts the thread, which reads `reading` (a source that may block) at once and then every
  // `period`. `now` is the clock of the 250 ms deadline (tests drive it). Without `thread`,
  // each Read reads in the tick itself, as it does where no thread can be started.
  PolledTilt(std::unique_ptr<TiltSource> reading, std::chrono::milliseconds period,
             Now now = Clock::now, bool thread = true, bool smooth = false);
  // Returns at once: the thread ends by itself, at its next reading or when the read that
  // blocks it returns, and closes the sensor then.
  ~PolledTilt() override;
  PolledTilt(const PolledTilt&) = delete;
  PolledTilt& operator=(const PolledTilt&) = delete;

  // Never waits on the sensor: true with the reading that came since the last, or with level
  // once none has come for 250 ms.
  bool Read(Tilt& tilt) override;
  // Passed to the reading before the thread's next read; never waits either.
  void Level() override;
  // From now on each good reading goes to `steer` in the Dispatch that its eventfd wakes, and
  // the level at the deadline after the last. Where no thread could be started, the
  // descriptor is a timer of the period instead, whose Dispatch reads. False if already paced,
  // or where neither descriptor can be had.
  bool Pace(Steer steer, std::function<void()> lost = {}) override;
  int Fd() const override { return fd_; }
  Clock::time_point Deadline() const override;
  bool Dispatch() override;

 private:
  struct Shared;
  static void Run(std::shared_ptr<Shared> shared);
  // The reading that the thread stored since the last taken, if one has come.
  bool Fetch(Tilt& reading);

  std::shared_ptr<Shared> shared_;
  Now now_;
  Freshness freshness_;
  std::uint32_t taken_ = 0;  // the good readings taken so far
  bool threaded_ = false;    // false where no thread could be started: Read reads itself
  Steer steer_;              // while paced
  int fd_ = -1;              // paced: the eventfd (the thread's), or the timer (without one)
};

}  // namespace linuxsensor
