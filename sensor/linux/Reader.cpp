#include "sensor/linux/Reader.h"

#include <pthread.h>
#include <signal.h>

#include <atomic>
#include <system_error>
#include <thread>

namespace linuxsensor {

struct BackgroundTilt::Shared {
  std::unique_ptr<TiltSource> Reader;
  std::chrono::milliseconds Period;
  std::atomic<std::uint64_t> Latest{0};  // the last good reading: horizontal high, vertical low
  std::atomic<std::uint32_t> Good{0};    // good readings so far; Latest is written first
  std::atomic<bool> Stop{false};
  std::atomic<bool> Level{false};  // asked by the tick, taken by the thread before a read
};

namespace {

std::uint64_t Pack(const Tilt& tilt) {
  return static_cast<std::uint64_t>(static_cast<std::uint32_t>(tilt.Horizontal)) << 32 |
         static_cast<std::uint32_t>(tilt.Vertical);
}

Tilt Unpack(std::uint64_t packed) {
  return {static_cast<std::int32_t>(static_cast<std::uint32_t>(packed >> 32)),
          static_cast<std::int32_t>(static_cast<std::uint32_t>(packed))};
}

}  // namespace

BackgroundTilt::BackgroundTilt(std::unique_ptr<TiltSource> reading,
                               std::chrono::milliseconds period, Now now, bool thread)
    : shared_(std::make_shared<Shared>()), now_(now), lastGood_(now()) {
  shared_->Reader = std::move(reading);
  shared_->Period = period;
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
    Tilt tilt;
    if (shared->Level.exchange(false, std::memory_order_relaxed)) {
      shared->Reader->Level();
    }
    if (shared->Reader->Read(tilt)) {
      shared->Latest.store(Pack(tilt), std::memory_order_relaxed);
      shared->Good.fetch_add(1, std::memory_order_release);
    }
    if (shared->Stop.load(std::memory_order_relaxed)) {
      break;
    }
    // Every period from the start; after a read that overran, at once.
    next += shared->Period;
    const Clock::time_point now = Clock::now();
    if (next < now) {
      next = now;
    }
    std::this_thread::sleep_until(next);
  }
  // The sensor closes here, on this thread, once its owner has gone.
}

bool BackgroundTilt::Read(Tilt& tilt) {
  const Clock::time_point now = now_();
  bool read = false;
  if (!threaded_) {
    read = shared_->Reader->Read(tilt);
    if (read) {
      lastGood_ = now;
    }
  } else if (const std::uint32_t good = shared_->Good.load(std::memory_order_acquire);
             good != taken_) {
    // A reading newer than this one may have been stored meanwhile: it is as good.
    tilt = Unpack(shared_->Latest.load(std::memory_order_relaxed));
    taken_ = good;
    lastGood_ = now;
    read = true;
  }
  if (now - lastGood_ >= kStale) {
    tilt = {};  // level: every key released
    read = true;
  }
  return read;
}

void BackgroundTilt::Level() {
  if (threaded_) {
    shared_->Level.store(true, std::memory_order_relaxed);
  } else {
    shared_->Reader->Level();
  }
}

}  // namespace linuxsensor
