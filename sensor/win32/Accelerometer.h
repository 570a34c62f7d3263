// The notebook's accelerometer, reached through its driver as the device "\\.\ShockMgr".
// Opens the device when constructed, reads one record per Update, closes when destroyed.
// Device failures are silent: nothing here reports or throws.
#pragma once

#include <cstdint>

#include "platform/os.h"
#include "sensor/win32/ShockMgr.h"

class Accelerometer {
 public:
  Accelerometer();
  ~Accelerometer();
  Accelerometer(const Accelerometer&) = delete;
  Accelerometer& operator=(const Accelerometer&) = delete;

  // One read request. On success both tilt values are replaced; on failure both stay.
  void Update();

  // The next good reading is level from then on: its two readings replace the rest of 640
  // (tiltkeys --level). The tilt values change only with that reading.
  void Level() { LevelNext = true; }

  // Whether the device opened; an Accelerometer without it fails every Update.
  bool IsOpen() const { return DeviceHandle != INVALID_HANDLE_VALUE; }

 private:
  HANDLE DeviceHandle;
  BYTE SensorRecord[shockmgr::kRecordSize];

 public:
  // Raw counts relative to the rest reading, 640 until a level is taken. Until a read
  // succeeds: the rest value.
  std::int32_t VerticalTilt = 0;
  std::int32_t HorizontalTilt = 0;
  // The Updates since the last that replaced the values (all of them, until one did).
  std::uint32_t FailedUpdates = 0;

 private:
  std::int32_t VerticalRest = shockmgr::kRestReading;
  std::int32_t HorizontalRest = shockmgr::kRestReading;
  bool LevelNext = false;
};
