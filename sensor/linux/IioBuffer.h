// A HID sensor hub's accelerometer, read through its buffer: the hub pushes a report a sample,
// all three axes from one sample, and the caller's event loop polls /dev/iio:deviceN for it
// (behind Fd, with the confirming read's eventfd), with no thread and no request to the hub. It is
// taken only where nobody else has it (BufferChoice.h); what this program sets for it goes back as
// it was when it ends. Where the buffer is lost while steering (a read fails, or its enable reads 0
// again), the sensor is read raw on a thread at --rate (PolledTilt), from the same rest point.
//
// A hub whose change sensitivity is set (its hysteresis) sends nothing while the machine is
// still. The last sample then stands: at the 250 ms deadline one raw read confirms it, or
// else the tilt is level. A hub that is still from the start is read raw at the first
// deadline too, for its rest point; until then the tilt is level, as for every sensor.
#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "sensor/TiltSource.h"
#include "sensor/linux/Epoll.h"
#include "sensor/linux/Iio.h"
#include "sensor/linux/Reader.h"
#include "sensor/linux/Scan.h"

namespace linuxsensor {

class IioBufferTilt final : public TiltSource {
 public:
  using Now = PolledTilt::Now;

  // `sensor` converts the raw values and reads raw where needed; `device` is its character
  // device (/dev/iio:deviceN), `rate` the samples a second asked of the hub. Nothing is taken
  // until Start.
  IioBufferTilt(std::unique_ptr<IioTilt> sensor, ScanLayout layout, std::string device, int rate,
                Now now = PolledTilt::Clock::now, bool smooth = false);
  // Turns the buffer off again, if it is still this program's.
  ~IioBufferTilt() override;
  IioBufferTilt(const IioBufferTilt&) = delete;
  IioBufferTilt& operator=(const IioBufferTilt&) = delete;

  // Enables x, y, z and the timestamp, the buffer's length (128), the rate and the hub's own
  // trigger, opens the device and enables the buffer; false, with the device closed, where
  // any of it fails (another program holds the device, say).
  bool Start();

  bool Read(Tilt& tilt) override;
  void Level() override;
  bool Pace(Steer steer, std::function<void()> lost = {}) override;
  int Fd() const override { return descriptors_.Fd(); }
  Clock::time_point Deadline() const override;
  bool Dispatch() override;

  // The samples a second that the hub gives: the rate asked, unless it says it gives another.
  int Rate() const { return rate_; }
  // Whether the buffer was lost, so that the sensor is read raw now.
  bool Lost() const { return raw_ != nullptr; }
  // Gives the buffer up for raw reads, as when iio-sensor-proxy starts (`why`, said once).
  void Yield(const char* why) override;

 private:
  struct Confirm;
  // Takes, without waiting, what has come (the confirming read's answer, then the samples) and
  // what is due (the deadline), and hands each tilt to `steer`; whether anything came or was.
  bool Step(const Steer& steer);
  bool TakeScans(const Steer& steer);      // whether any scan came
  bool TakeConfirmed(const Steer& steer);  // whether the answer came
  void Silence(const Steer& steer);        // no sample for 250 ms
  void Ask();
  bool BufferOn() const;
  void Close();
  bool Take();
  // Writes an attribute, keeping what it was, unless it is that already; `toDevice`: the
  // kernel asks the hub itself.
  bool Set(const std::string& path, const std::string& value, bool toDevice = false);
  // Every attribute that Set wrote, back as it was; those that go to the hub only where it
  // answers.
  void Restore(bool deviceAnswers);

  std::unique_ptr<IioTilt> sensor_;
  ScanLayout layout_;
  std::string device_;
  std::string folder_;
  int rate_;
  Now now_;
  bool smooth_;
  int fd_ = -1;
  struct Written {
    std::string Path;
    std::string Was;
    bool ToDevice;
  };
  std::vector<Written> written_;  // each attribute set, as it was
  Epoll descriptors_;             // the device, the confirming read, the raw reader once lost
  Freshness freshness_;
  bool everGood_ = false;
  Steer steer_;  // while paced
  std::function<void()> lost_;
  std::shared_ptr<Confirm> confirm_;  // the raw read at a deadline of silence, on its thread
  bool asked_ = false;                // a raw read asked and not yet answered
  std::unique_ptr<PolledTilt> raw_;   // once the buffer is lost
};

}  // namespace linuxsensor
