// A simulated accelerometer driver for the host's device namespace: answers the read request
// with a 36-byte record whose readings, status, reply length and raw bytes a test sets.
#pragma once

#include <array>
#include <cstdint>
#include <cstring>

#include "platform/host/Devices.h"
#include "sensor/win32/ShockMgr.h"

class SimulatedShockMgr : public host::DeviceDriver {
 public:
  static constexpr DWORD kRecordSize = shockmgr::kRecordSize;

  // The raw signed 16-bit readings.
  void SetReadings(std::int16_t vertical, std::int16_t horizontal) {
    Put(shockmgr::kVerticalOffset, vertical);
    Put(shockmgr::kHorizontalOffset, horizontal);
  }
  // Readings for the given tilt, relative to the rest reading.
  void SetTilt(std::int32_t vertical, std::int32_t horizontal) {
    SetReadings(static_cast<std::int16_t>(shockmgr::kRestReading + vertical),
                static_cast<std::int16_t>(shockmgr::kRestReading + horizontal));
  }
  void SetRecord(const std::array<BYTE, kRecordSize>& record) { record_ = record; }
  void SetFailing(bool failing) { failing_ = failing; }
  // The byte count reported for a successful reply (36 by default).
  void SetReplyLength(DWORD length) { replyLength_ = length; }

  int Requests() const { return requests_; }

  host::IoStatus Control(DWORD code, const BYTE*, DWORD, BYTE* output, DWORD outputSize) override {
    ++requests_;
    if (code != shockmgr::kReadRecord || outputSize < kRecordSize || failing_) {
      return {false, 0};
    }
    std::memcpy(output, record_.data(), kRecordSize);
    return {true, replyLength_};
  }

 private:
  void Put(int offset, std::int16_t value) {
    const auto bits = static_cast<std::uint16_t>(value);
    record_[offset] = static_cast<BYTE>(bits & 0xFF);
    record_[offset + 1] = static_cast<BYTE>(bits >> 8);
  }

  std::array<BYTE, kRecordSize> record_{};
  bool failing_ = false;
  DWORD replyLength_ = kRecordSize;
  int requests_ = 0;
};
