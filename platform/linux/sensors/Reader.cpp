#include "platform/linux/sensors/Reader.h"

#include <pthread.h>
#include <signal.h>

#include <atomic>
#include <system_error>
#include <thread>

namespace linuxos {

struct BackgroundTilt::Shared {
  std::unique_ptr<TiltReading> Reader;
  std::atomic<std::uint64_t> Latest{0};  // the last good reading: vertical high, horizontal low
  std::atomic<std::uint32_t> Good{0};    // good readings so far; Latest is written first
  std::atomic<bool> Stop{false};
  std::atomic<bool> Level{false};  // asked by the tick, taken by the thread before a read
};

namespace {

std::uint64_t Pack(std::int32_t vertical, std::int32_t horizontal) {
  return static_cast<std::uint64_t>(static_cast<std::uint32_t>(vertical)) << 32 |
         static_cast<std::uint32_t>(horizontal);
}

}  // namespace

BackgroundTilt::BackgroundTilt(std::unique_ptr<TiltReading> reading, Now now, bool thread)
    : shared_(std::make_shared<Shared>()), now_(now), lastGood_(now()) {
  shared_->Reader = std::move(reading);
  if (!thread) {
    return;
  }
  // Signals are the event loop's: the thread blocks them all, and inherits that from here.
  sigset_t all;
  sigset_t before;
  sigfillset(&all);
  pthread_sigmask(SIG_SETMASK, &all, &before);
  try {
    std::thread(Run, shared_).detach();
    threaded_ = true;
  } catch (const std::system_error&) {
    // No thread to be had: Update reads in the tick instead.
  }
  pthread_sigmask(SIG_SETMASK, &before, nullptr);
}

BackgroundTilt::~BackgroundTilt() {
  shared_->Stop.store(true, std::memory_order_relaxed);
}

void BackgroundTilt::Run(std::shared_ptr<Shared> shared) {
  Clock::time_point next = Clock::now();
  while (!shared->Stop.load(std::memory_order_relaxed)) {
    std::int32_t vertical = 0;
    std::int32_t horizontal = 0;
    if (shared->Level.exchange(false, std::memory_order_relaxed)) {
      shared->Reader->Level();
    }
    if (shared->Reader->Read(vertical, horizontal)) {
      shared->Latest.store(Pack(vertical, horizontal), std::memory_order_relaxed);
      shared->Good.fetch_add(1, std::memory_order_release);
    }
    if (shared->Stop.load(std::memory_order_relaxed)) {
      break;
    }
    // Every 50 ms from the start; after a read that overran, at once.
    next += kPeriod;
    const Clock::time_point now = Clock::now();
    if (next < now) {
      next = now;
    }
    std::this_thread::sleep_until(next);
  }
  // The sensor closes here, on this thread, once its owner has gone.
}

void BackgroundTilt::Update(std::int32_t& verticalTilt, std::int32_t& horizontalTilt) {
  const Clock::time_point now = now_();
  if (!threaded_) {
    if (shared_->Reader->Read(verticalTilt, horizontalTilt)) {
      lastGood_ = now;
    }
  } else if (const std::uint32_t good = shared_->Good.load(std::memory_order_acquire);
             good != taken_) {
    // A reading newer than this one may have been stored meanwhile: it is as good.
    const std::uint64_t latest = shared_->Latest.load(std::memory_order_relaxed);
    verticalTilt = static_cast<std::int32_t>(static_cast<std::uint32_t>(latest >> 32));
    horizontalTilt = static_cast<std::int32_t>(static_cast<std::uint32_t>(latest));
    taken_ = good;
    lastGood_ = now;
  }
  if (now - lastGood_ >= kStale) {
    verticalTilt = 0;  // level: every key released
    horizontalTilt = 0;
  }
}

void BackgroundTilt::Level() {
  if (threaded_) {
    shared_->Level.store(true, std::memory_order_relaxed);
  } else {
    shared_->Reader->Level();
  }
}

namespace {

bool inTheTick = false;

}  // namespace

std::unique_ptr<TiltSource> SteerWith(std::unique_ptr<TiltReading> reading) {
  return std::make_unique<BackgroundTilt>(std::move(reading), BackgroundTilt::Clock::now,
                                          !inTheTick);
}

void ReadInTheTick(bool inTheTickNow) {
  inTheTick = inTheTickNow;
}

}  // namespace linuxos
