#include "sensor/linux/IioBuffer.h"

#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <cmath>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>

#include "sensor/linux/Beside.h"
#include "sensor/linux/Sysfs.h"

namespace linuxsensor {
namespace {

constexpr int kLength = 128;  // the buffer's samples, as iio-sensor-proxy sets it

// The device's own trigger: a HID sensor hub's is named for the sensor and its number.
std::string OwnTrigger(const std::string& folder) {
  return ReadAttribute(folder + "/name").value_or("") + "-dev" +
         std::to_string(IioDeviceNumber(folder));
}

}  // namespace

// One raw read at a time, asked by the loop, made on a thread of its own (a read of a hub that
// stalls blocks for seconds), through a copy of the sensor; the answer wakes the loop through
// the eventfd. The thread owns it with the source, and ends once the source has let it go.
struct IioBufferTilt::Confirm {
  explicit Confirm(const IioRawReader& sensor) : Sensor(sensor) {}
  ~Confirm() {
    if (Wake >= 0) {
      ::close(Wake);
    }
  }

  static void Run(std::shared_ptr<Confirm> confirm) {
    std::unique_lock<std::mutex> lock(confirm->Mutex);
    for (;;) {
      confirm->Changed.wait(lock, [&] { return confirm->Pending || confirm->Stop; });
      if (confirm->Stop) {
        return;
      }
      lock.unlock();
      Vector3 reading;
      const bool good = confirm->Sensor.Read(reading);
      lock.lock();
      confirm->Pending = false;
      confirm->Good = good;
      confirm->Reading = reading;
      const std::uint64_t one = 1;
      [[maybe_unused]] const ssize_t written = ::write(confirm->Wake, &one, sizeof one);
    }
  }

  IioRawReader Sensor;
  int Wake = -1;
  std::mutex Mutex;
  std::condition_variable Changed;
  bool Pending = false;  // asked, and not yet read
  bool Stop = false;
  bool Good = false;
  Vector3 Reading;
};

IioBufferTilt::IioBufferTilt(std::unique_ptr<IioTilt> sensor, ScanLayout layout, std::string device,
                             int rate, Now now, bool smooth)
    : sensor_(std::move(sensor)),
      layout_(layout),
      device_(std::move(device)),
      folder_(sensor_->Sensor().Folder()),
      rate_(rate),
      now_(now),
      smooth_(smooth),
      freshness_(now(), smooth) {}

IioBufferTilt::~IioBufferTilt() {
  Close();
}

bool IioBufferTilt::Set(const std::string& path, const std::string& value, bool toDevice) {
  const std::optional<std::string> before = ReadAttribute(path);
  if (before == value) {
    return true;
  }
  if (!WriteAttribute(path, value)) {
    return false;
  }
  if (before) {
    written_.push_back({path, *before, toDevice});
  }
  return true;
}

void IioBufferTilt::Restore(bool deviceAnswers) {
  // In the reverse order: the trigger before the channels it needs, as they were set. What
  // goes to the hub itself waits for its answer, for seconds where it has stalled: then it is
  // left as this program set it, and the program ends at once.
  for (auto at = written_.rbegin(); at != written_.rend(); ++at) {
    if (deviceAnswers || !at->ToDevice) {
      WriteAttribute(at->Path, at->Was);
    }
  }
  written_.clear();
}

bool IioBufferTilt::Start() {
  if (BufferOn()) {
    return false;  // another program's
  }
  if (!Take()) {
    Restore(true);
    return false;
  }
  return true;
}

bool IioBufferTilt::Take() {
  const std::string elements = folder_ + "/scan_elements/";
  for (const char* axis : {"x", "y", "z"}) {
    if (!Set(elements + "in_accel_" + axis + "_en", "1")) {
      return false;
    }
  }
  if (layout_.Timestamp && !Set(elements + "in_timestamp_en", "1")) {
    return false;
  }
  Set(folder_ + "/buffer/length", std::to_string(kLength));
  // The rate that the hub really gives may be another than the one asked: it is the one used.
  const std::string frequency = folder_ + "/in_accel_sampling_frequency";
  Set(frequency, std::to_string(rate_), true);
  if (const std::optional<std::string> given = ReadAttribute(frequency)) {
    char* end = nullptr;
    const double hertz = std::strtod(given->c_str(), &end);
    if (end != given->c_str() && hertz >= 1 && hertz <= 1000 && std::lround(hertz) != rate_) {
      std::fprintf(stderr, "tiltkeys: %s gives %ld samples a second, not the %d asked\n",
                   folder_.c_str(), std::lround(hertz), rate_);
      rate_ = static_cast<int>(std::lround(hertz));
    }
  }
  const std::string trigger = folder_ + "/trigger/current_trigger";
  if (ReadAttribute(trigger).value_or("").empty() && !Set(trigger, OwnTrigger(folder_))) {
    return false;
  }
  fd_ = ::open(device_.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd_ < 0) {
    return false;  // held by another program, which may not have enabled the buffer yet
  }
  if (!WriteAttribute(folder_ + "/buffer/enable", "1")) {
    ::close(fd_);
    fd_ = -1;
    return false;
  }
  descriptors_.Add(fd_);
  freshness_.Wait(now_());
  return true;
}

bool IioBufferTilt::BufferOn() const {
  return ReadAttribute(folder_ + "/buffer/enable").value_or("0") != "0";
}

void IioBufferTilt::Close() {
  if (confirm_ != nullptr) {
    descriptors_.Remove(confirm_->Wake);
    std::lock_guard<std::mutex> lock(confirm_->Mutex);
    confirm_->Stop = true;
    confirm_->Changed.notify_all();
  }
  confirm_.reset();
  if (fd_ >= 0) {
    descriptors_.Remove(fd_);
    // Still open, the device is this program's alone, so an enabled buffer is its own, and so
    // is what was set for it: all of it goes back as it was.
    if (BufferOn()) {
      WriteAttribute(folder_ + "/buffer/enable", "0");
    }
    Restore(!asked_ && !freshness_.Stale(now_()));
    ::close(fd_);
    fd_ = -1;
  }
}

void IioBufferTilt::Yield(const char* why) {
  if (raw_ != nullptr) {
    return;
  }
  std::fprintf(stderr, "tiltkeys: %s: %s; reading it raw at %d Hz\n", folder_.c_str(), why, rate_);
  Close();
  raw_ = std::make_unique<PolledTilt>(sensor_->Twin(), std::chrono::milliseconds(1000 / rate_),
                                      now_, true, smooth_);
  if (steer_ && (!raw_->Pace(steer_) || !descriptors_.Add(raw_->Fd()))) {
    steer_ = nullptr;  // the raw reader cannot wake the loop: the window's timer reads it
    if (lost_) {
      std::exchange(lost_, nullptr)();
    }
  }
}

bool IioBufferTilt::Step(const Steer& steer) {
  // The answer only while one is awaited, and the device until it has nothing more: no system
  // call beyond the reads that take something, and the one that finds the device empty.
  bool took = asked_ && TakeConfirmed(steer);
  // Each step below may have given the buffer up (a tick that ran a nested loop, say).
  if (raw_ == nullptr) {
    took = TakeScans(steer) || took;
  }
  if (raw_ == nullptr && !took) {
    // Woken with nothing to read: the device may have hung up.
    pollfd device{fd_, POLLIN, 0};
    if (::poll(&device, 1, 0) == 1 && (device.revents & (POLLHUP | POLLERR)) != 0) {
      Yield("its buffer failed");
      took = true;
    }
  }
  if (raw_ == nullptr && freshness_.Deadline() <= now_()) {
    Silence(steer);
    took = true;
  }
  return took;
}

bool IioBufferTilt::TakeScans(const Steer& steer) {
  unsigned char scans[16 * 64];
  const std::size_t fit = sizeof scans / layout_.Bytes * layout_.Bytes;
  bool came = false;
  for (;;) {
    const ssize_t got = ::read(fd_, scans, fit);
    if (got < 0 && errno == EINTR) {
      continue;
    }
    if (got < 0 && errno == EAGAIN) {
      return came;
    }
    if (got <= 0) {
      Yield(got == 0 ? "its buffer ended" : std::strerror(errno));
      return true;
    }
    came = true;
    for (std::size_t at = 0; at + layout_.Bytes <= static_cast<std::size_t>(got);
         at += layout_.Bytes) {
      Tilt tilt;
      if (!sensor_->Take(DecodeScan(layout_, scans + at), tilt)) {
        continue;
      }
      // Made at the scan's timestamp, where it has one.
      const Clock::time_point now = now_();
      const std::optional<std::int64_t> stamp = DecodeScanTime(layout_, scans + at);
      everGood_ = true;
      steer(freshness_.Took(tilt, now,
                            stamp ? std::chrono::nanoseconds(*stamp) : now.time_since_epoch()));
      if (raw_ != nullptr) {
        return true;  // its tick gave the buffer up
      }
    }
  }
}

void IioBufferTilt::Ask() {
  if (confirm_ == nullptr) {
    auto confirm = std::make_shared<Confirm>(sensor_->Sensor());
    confirm->Wake = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    // No descriptor or no thread to be had: the deadline is level, as where the read fails.
    if (confirm->Wake < 0 || !descriptors_.Add(confirm->Wake)) {
      return;
    }
    if (!StartBeside([confirm] { Confirm::Run(confirm); })) {
      descriptors_.Remove(confirm->Wake);
      return;
    }
    confirm_ = confirm;
  }
  std::lock_guard<std::mutex> lock(confirm_->Mutex);
  confirm_->Pending = true;
  confirm_->Changed.notify_all();
  asked_ = true;
}

bool IioBufferTilt::TakeConfirmed(const Steer& steer) {
  std::uint64_t answers = 0;
  if (confirm_ == nullptr || ::read(confirm_->Wake, &answers, sizeof answers) != sizeof answers) {
    return false;  // not yet
  }
  bool good = false;
  Vector3 reading;
  {
    // Only the answer is taken under the lock: the tick runs without it.
    std::lock_guard<std::mutex> lock(confirm_->Mutex);
    asked_ = confirm_->Pending;
    good = confirm_->Good;
    reading = confirm_->Reading;
  }
  if (asked_) {
    return false;
  }
  // The raw read that confirms the last sample (or moves from it, or before the first gives
  // the rest point); failed, level. The next deadline is 250 ms from this answer.
  const Clock::time_point now = now_();
  Tilt confirmed;
  good = good && sensor_->Take(reading, confirmed);
  everGood_ = everGood_ || good;
  const Tilt tilt = good ? freshness_.Took(confirmed, now) : freshness_.Lapsed();
  freshness_.Wait(now);
  steer(tilt);
  return true;
}

void IioBufferTilt::Silence(const Steer& steer) {
  if (asked_) {
    steer(freshness_.Lapsed());  // the raw read has not answered in 250 ms: level
    return;
  }
  if (!BufferOn()) {
    Yield("its buffer was turned off");
    return;
  }
  // Silent, as a hub with a change sensitivity is while still: one raw read says whether the
  // last sample stands, or, before the first, where the machine rests. Its answer has 250 ms,
  // as a sample has; until the first reading, the tilt is level.
  Ask();
  if (!asked_ || !everGood_) {
    steer(freshness_.Lapsed());  // no thread for the read, or nothing read yet: level
  }
  if (asked_) {
    freshness_.Wait(now_());
  }
}

bool IioBufferTilt::Read(Tilt& tilt) {
  bool read = false;
  if (raw_ == nullptr) {
    Step([&](const Tilt& taken) {
      tilt = taken;
      read = true;
    });
  }
  if (raw_ != nullptr) {
    return raw_->Read(tilt) || read;
  }
  return read;
}

IioBufferTilt::Clock::time_point IioBufferTilt::Deadline() const {
  if (!steer_) {
    return Clock::time_point::max();
  }
  return raw_ != nullptr ? raw_->Deadline() : freshness_.Deadline();
}

bool IioBufferTilt::Dispatch() {
  if (!steer_) {
    return false;
  }
  if (raw_ != nullptr) {
    return raw_->Dispatch();
  }
  // A copy: a tick that gives the buffer up (and so paces the raw reader) is still in it.
  const Steer steer = steer_;
  return Step(steer);
}

void IioBufferTilt::Level() {
  if (raw_ != nullptr) {
    raw_->Level();
    return;
  }
  sensor_->Level();
  freshness_.Restart();
}

bool IioBufferTilt::Pace(Steer steer, std::function<void()> lost) {
  if (steer_ || descriptors_.Fd() < 0) {
    return false;
  }
  if (raw_ != nullptr && (!raw_->Pace(steer) || !descriptors_.Add(raw_->Fd()))) {
    return false;
  }
  steer_ = std::move(steer);
  lost_ = std::move(lost);
  return true;
}

}  // namespace linuxsensor
