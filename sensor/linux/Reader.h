// IIO sensors read raw are read beside the event loop, never on it. A read of a HID sensor hub
// that sleeps, fails or is pulled out mid-read blocks in the kernel for 5 to 10 s and then
// "succeeds" with zeros; on the loop, that would freeze the window and hold the keys of the
// last tilt. (hdaps, which answers at once, is read without the thread, in the tick.)
//
// PolledTilt reads on a thread of its own, every period (--rate); each tick takes the
// latest reading that came since the one before. Paced (Pace), the thread wakes the event loop
// with each good reading, through an eventfd, and the tick runs for it at once: steering lags
// the sensor by the loop's wakeup alone. Otherwise the window's timer ticks, and steering lags
// the sensor by at most a tick. The tick and the thread share nothing but atomics and the
// eventfd: neither ever waits for the other. A reading that has not come within 250 ms fails,
// as any failed read does: the last tilt holds until then, and after 250 ms without a good
// reading the tilt is level, so the keys are released, until the next good reading (paced,
// the loop wakes for that deadline too). With --smooth, each new reading passes the One Euro
// filter; the level of the deadline does not.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

#include "sensor/Freshness.h"
#include "sensor/TiltSource.h"

typedef struct _GSource GSource;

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
  // From now on `ready` runs on the event loop (GLib's default context) for each good reading
  // as it comes, and at the deadline after the last. Where no thread could be started, it runs
  // every period instead, each tick reading in itself. False if already paced.
  bool Pace(std::function<void()> ready, std::function<void()> lost = {}) override;

 private:
  struct Shared;
  static void Run(std::shared_ptr<Shared> shared);
  static void Dispatch(void* self);

  std::shared_ptr<Shared> shared_;
  Now now_;
  Freshness freshness_;
  std::uint32_t taken_ = 0;  // the good readings taken so far
  bool threaded_ = false;    // false where no thread could be started: Read reads itself
  std::function<void()> ready_;
  GSource* pace_ = nullptr;  // the loop's source, while paced
  unsigned timer_ = 0;       // the loop's source for the timer, while paced without a thread
  int timerFd_ = -1;
};

}  // namespace linuxsensor
