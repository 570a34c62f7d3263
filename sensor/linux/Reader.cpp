#include "sensor/linux/Reader.h"

#include <sys/eventfd.h>
#include <sys/timerfd.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <thread>

#include "sensor/linux/Beside.h"

namespace linuxsensor {

struct PolledTilt::Shared {
  std::unique_ptr<TiltSource> Reader;
  std::chrono::milliseconds Period;
  std::atomic<std::uint64_t> Latest{0};  // the last good reading: horizontal high, vertical low
  std::atomic<std::uint32_t> Good{0};    // good readings so far; Latest is written first
  std::atomic<bool> Stop{false};
  std::atomic<bool> Level{false};  // asked by the tick, taken by the thread before a read
  std::atomic<int> Wake{-1};       // paced: the eventfd that each good reading counts up

  ~Shared() {
    if (Wake >= 0) {
      close(Wake);
    }
  }
};

namespace {

// A reading's tilt in fine units, within the 32 bits that each axis has here (a sensor's
// counts go to ±32767).
std::uint32_t Packed(std::int64_t fine) {
  constexpr std::int64_t kMost = std::int64_t{32767} * Tilt::kFine;
  return static_cast<std::uint32_t>(static_cast<std::int32_t>(std::clamp(fine, -kMost, kMost)));
}

std::uint64_t Pack(const Tilt& tilt) {
  return std::uint64_t{Packed(tilt.FineHorizontal())} << 32 | Packed(tilt.FineVertical());
}

Tilt Unpack(std::uint64_t packed) {
  return Tilt::OfFine(static_cast<std::int32_t>(static_cast<std::uint32_t>(packed >> 32)),
                      static_cast<std::int32_t>(static_cast<std::uint32_t>(packed)));
}

}  // namespace

PolledTilt::PolledTilt(std::unique_ptr<TiltSource> reading, std::chrono::milliseconds period,
                       Now now, bool thread, bool smooth)
    : shared_(std::make_shared<Shared>()), now_(now), freshness_(now(), smooth) {
  shared_->Reader = std::move(reading);
  shared_->Period = period;
  if (!thread) {
    return;
  }
  // Where no thread is to be had, Read reads in the tick instead.
  threaded_ = StartBeside([shared = shared_] { Run(shared); });
}

PolledTilt::~PolledTilt() {
  shared_->Stop.store(true, std::memory_order_relaxed);
  if (!threaded_ && fd_ >= 0) {
    close(fd_);  // the timer; the eventfd is the thread's too, and goes with it
  }
}

void PolledTilt::Run(std::shared_ptr<Shared> shared) {
  Clock::time_point next = Clock::now();
  while (!shared->Stop.load(std::memory_order_relaxed)) {
    Tilt tilt;
    if (shared->Level.exchange(false, std::memory_order_relaxed)) {
      shared->Reader->Level();
    }
    if (shared->Reader->Read(tilt)) {
      shared->Latest.store(Pack(tilt), std::memory_order_relaxed);
      shared->Good.fetch_add(1, std::memory_order_release);
      if (const int wake = shared->Wake.load(std::memory_order_acquire); wake >= 0) {
        const std::uint64_t one = 1;
        [[maybe_unused]] const ssize_t written = write(wake, &one, sizeof one);
      }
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

bool PolledTilt::Fetch(Tilt& reading) {
  const std::uint32_t good = shared_->Good.load(std::memory_order_acquire);
  if (good == taken_) {
    return false;
  }
  // A reading newer than this one may have been stored meanwhile: it is as good.
  reading = Unpack(shared_->Latest.load(std::memory_order_relaxed));
  taken_ = good;
  return true;
}

bool PolledTilt::Read(Tilt& tilt) {
  const Clock::time_point now = now_();
  Tilt reading;
  if (threaded_ ? Fetch(reading) : shared_->Reader->Read(reading)) {
    tilt = freshness_.Took(reading, now);
    return true;
  }
  if (freshness_.Stale(now)) {
    tilt = freshness_.Lapsed();  // level: every key released
    return true;
  }
  return false;
}

PolledTilt::Clock::time_point PolledTilt::Deadline() const {
  return steer_ ? freshness_.Deadline() : Clock::time_point::max();
}

bool PolledTilt::Dispatch() {
  if (!steer_) {
    return false;
  }
  // The eventfd's count of readings, or the timer's of periods; 0 where woken by the deadline.
  std::uint64_t count = 0;
  const bool woken = read(fd_, &count, sizeof count) == sizeof count && count > 0;
  const Clock::time_point now = now_();
  Tilt reading;
  if (threaded_ ? Fetch(reading) : woken && shared_->Reader->Read(reading)) {
    steer_(freshness_.Took(reading, now));
  } else if (freshness_.Deadline() <= now) {
    steer_(freshness_.Lapsed());  // level, once: every key released
  } else {
    return woken;
  }
  return true;
}

bool PolledTilt::Pace(Steer steer, std::function<void()>) {
  if (steer_) {
    return false;
  }
  if (!threaded_) {
    // No thread to wake the loop: the loop itself reads every period, on a timerfd, which
    // keeps the period without drift.
    const int timer = timerfd_create(CLOCK_MONOTONIC, TFD_NONBLOCK | TFD_CLOEXEC);
    const auto nanos = std::chrono::duration_cast<std::chrono::nanoseconds>(shared_->Period);
    const timespec every{static_cast<time_t>(nanos.count() / 1'000'000'000),
                         static_cast<long>(nanos.count() % 1'000'000'000)};
    const itimerspec periodic{every, every};
    if (timer < 0 || timerfd_settime(timer, 0, &periodic, nullptr) != 0) {
      if (timer >= 0) {
        close(timer);
      }
      return false;
    }
    fd_ = timer;
  } else {
    fd_ = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    if (fd_ < 0) {
      return false;
    }
    shared_->Wake.store(fd_, std::memory_order_release);
  }
  steer_ = std::move(steer);
  return true;
}

void PolledTilt::Level() {
  freshness_.Restart();
  if (threaded_) {
    shared_->Level.store(true, std::memory_order_relaxed);
  } else {
    shared_->Reader->Level();
  }
}

}  // namespace linuxsensor
