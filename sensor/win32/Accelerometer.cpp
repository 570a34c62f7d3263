#include "sensor/win32/Accelerometer.h"

namespace {

// The readings are signed 16-bit little-endian numbers.
std::int32_t Reading(const BYTE* bytes) {
  return static_cast<std::int16_t>(static_cast<std::uint16_t>(bytes[0] | bytes[1] << 8));
}

}  // namespace

Accelerometer::Accelerometer()
    : DeviceHandle(CreateFileA(shockmgr::kDevicePath, GENERIC_READ,
                               FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0,
                               nullptr)),
      SensorRecord{} {}

Accelerometer::~Accelerometer() {
  // INVALID_HANDLE_VALUE doubles as the current process's pseudo-handle: never pass it on.
  if (DeviceHandle != INVALID_HANDLE_VALUE) {
    CloseHandle(DeviceHandle);
  }
}

void Accelerometer::Update() {
  DWORD returned = 0;
  if (!DeviceIoControl(DeviceHandle, shockmgr::kReadRecord, nullptr, 0, SensorRecord,
                       sizeof SensorRecord, &returned, nullptr)) {
    ++FailedUpdates;
    return;
  }
  // A shorter reply leaves the readings' bytes as an earlier read, or nobody, wrote them.
  if (returned < 8) {
    ++FailedUpdates;
    return;
  }
  const std::int32_t vertical = Reading(SensorRecord + shockmgr::kVerticalOffset);
  const std::int32_t horizontal = Reading(SensorRecord + shockmgr::kHorizontalOffset);
  if (LevelNext) {
    VerticalRest = vertical;
    HorizontalRest = horizontal;
    LevelNext = false;
  }
  VerticalTilt = vertical - VerticalRest;
  HorizontalTilt = horizontal - HorizontalRest;
  FailedUpdates = 0;
}
