#include "platform/linux/sensors/Reader.h"

#include <pthread.h>
#include <signal.h>

#include <condition_variable>
#include <mutex>
#include <system_error>

namespace linuxos {

struct BackgroundTilt::Shared {
  std::mutex Mutex;
  std::condition_variable Asked;
  std::unique_ptr<TiltReading> Reader;
  bool Requested = true;  // the first reading, at once
  bool Busy = false;      // a read is under way
  bool Stop = false;
  bool Fresh = false;  // a good reading that no tick has taken yet
  std::int32_t Vertical = 0;
  std::int32_t Horizontal = 0;
};

BackgroundTilt::BackgroundTilt(std::unique_ptr<TiltReading> reading, Now now)
    : shared_(std::make_shared<Shared>()), now_(now), lastGood_(now()) {
  shared_->Reader = std::move(reading);
  // Signals are the event loop's: the thread blocks them all, and inherits that from here.
  sigset_t all;
  sigset_t before;
  sigfillset(&all);
  pthread_sigmask(SIG_SETMASK, &all, &before);
  try {
    thread_ = std::thread(Run, shared_);
  } catch (const std::system_error&) {
    // No thread to be had: Update reads in the tick instead.
  }
  pthread_sigmask(SIG_SETMASK, &before, nullptr);
}

BackgroundTilt::~BackgroundTilt() {
  if (!thread_.joinable()) {
    return;
  }
  bool blocked = false;
  {
    std::lock_guard<std::mutex> lock(shared_->Mutex);
    shared_->Stop = true;
    blocked = shared_->Busy;
  }
  shared_->Asked.notify_one();
  if (blocked) {
    thread_.detach();  // it ends, and closes the sensor, when the kernel lets the read go
  } else {
    thread_.join();
  }
}

void BackgroundTilt::Run(std::shared_ptr<Shared> shared) {
  std::unique_lock<std::mutex> lock(shared->Mutex);
  for (;;) {
    shared->Asked.wait(lock, [&] { return shared->Requested || shared->Stop; });
    if (shared->Stop) {
      break;
    }
    shared->Requested = false;
    shared->Busy = true;
    std::int32_t vertical = shared->Vertical;
    std::int32_t horizontal = shared->Horizontal;
    lock.unlock();
    const bool good = shared->Reader->Read(vertical, horizontal);
    lock.lock();
    shared->Busy = false;
    if (good) {
      shared->Vertical = vertical;
      shared->Horizontal = horizontal;
      shared->Fresh = true;
    }
  }
  // The sensor closes here, on this thread, also where the owner has already gone.
  const std::unique_ptr<TiltReading> closing = std::move(shared->Reader);
  lock.unlock();
}

void BackgroundTilt::Update(std::int32_t& verticalTilt, std::int32_t& horizontalTilt) {
  const Clock::time_point now = now_();
  if (!thread_.joinable()) {
    if (shared_->Reader->Read(verticalTilt, horizontalTilt)) {
      lastGood_ = now;
    }
  } else {
    bool ask = false;
    {
      std::lock_guard<std::mutex> lock(shared_->Mutex);
      if (shared_->Fresh) {
        shared_->Fresh = false;
        verticalTilt = shared_->Vertical;
        horizontalTilt = shared_->Horizontal;
        lastGood_ = now;
      }
      if (!shared_->Busy && !shared_->Requested) {
        shared_->Requested = ask = true;
      }
    }
    if (ask) {
      shared_->Asked.notify_one();
    }
  }
  if (now - lastGood_ >= kStale) {
    verticalTilt = 0;  // level: every key released
    horizontalTilt = 0;
  }
}

namespace {

bool inTheTick = false;

// For tests: each Update reads, as the sensor's own tests expect.
class TickReads : public TiltSource {
 public:
  explicit TickReads(std::unique_ptr<TiltReading> reading) : reading_(std::move(reading)) {}
  void Update(std::int32_t& verticalTilt, std::int32_t& horizontalTilt) override {
    reading_->Read(verticalTilt, horizontalTilt);
  }

 private:
  std::unique_ptr<TiltReading> reading_;
};

}  // namespace

std::unique_ptr<TiltSource> SteerWith(std::unique_ptr<TiltReading> reading) {
  if (inTheTick) {
    return std::make_unique<TickReads>(std::move(reading));
  }
  return std::make_unique<BackgroundTilt>(std::move(reading));
}

void ReadInTheTick(bool inTheTickNow) {
  inTheTick = inTheTickNow;
}

}  // namespace linuxos
