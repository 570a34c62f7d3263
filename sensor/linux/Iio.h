// An accelerometer that Linux serves through its IIO subsystem (HID sensor hubs of convertibles,
// i2c chips of tablets, ChromeOS EC sensors), read raw: in_accel_{x,y,z}_raw, a scale (shared
// in_accel_scale or per channel in_accel_x_scale, in m/s² per count), an optional offset,
// value = (raw + offset) × scale, turned into the device's axes by its mount matrix
// (IioMounting.h); and those readings as tilt. Where they are, IioDiscovery.h.
#pragma once

#include <sys/types.h>

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "sensor/GravityTilt.h"
#include "sensor/TiltSource.h"
#include "sensor/linux/IioDiscovery.h"
#include "sensor/linux/IioMounting.h"

namespace linuxsensor {

// One accelerometer, read raw, on demand. The raw files stay open and are re-read from offset 0;
// after a failure other than EBUSY they are opened afresh, as the device may have gone and
// come back. EBUSY is a driver that streams its buffer to another program: reads fail until
// it stops.
class IioRawReader {
 public:
  using ReadAt = ssize_t (*)(int fd, void* buffer, size_t size, off_t offset);

  // Reads the scale, offsets and mount matrix; throws IioFormatError if one is malformed.
  // `readAt` reads the raw files: pread where null (tests hand in one that fails).
  explicit IioRawReader(std::string folder, const std::optional<Matrix>& user = std::nullopt,
                        ReadAt readAt = nullptr);
  ~IioRawReader();
  // The same accelerometer, read through descriptors of its own, opened at its first read.
  IioRawReader(const IioRawReader& other);
  IioRawReader& operator=(const IioRawReader&) = delete;

  // True if the three raw files opened.
  bool Open();

  // The acceleration in the device's frame, in m/s²; false if any axis failed, or if all three
  // read 0, which is what a HID sensor hub's driver gives after the hub failed to answer.
  bool Read(Vector3& reading);
  // The same for raw values read otherwise (from the device's buffer).
  bool Convert(const std::array<std::int64_t, 3>& raw, Vector3& reading) const;

  const std::string& Folder() const { return folder_; }
  const Mounting& Mount() const { return matrix_; }
  // Whether the last read failed as busy.
  bool Busy() const { return busy_; }

 private:
  void Close();

  std::string folder_;
  ReadAt readAt_;
  std::array<int, 3> fds_{-1, -1, -1};
  std::array<double, 3> scale_{};
  std::array<double, 3> offset_{};
  Mounting matrix_;
  Matrix applied_{};  // the rows applied: the matrix with its Z row made X × Y
  bool busy_ = false;
};

// An IIO accelerometer's readings as tilt: acceleration turned into counts from the rest
// point (GravityTilt). That its buffer is busy is said once on standard error, each time it
// becomes so.
class IioTilt final : public TiltSource {
 public:
  // Throws IioFormatError, as IioRawReader does.
  IioTilt(const std::string& folder, const std::optional<Matrix>& user,
          IioRawReader::ReadAt readAt = nullptr)
      : sensor_(folder, user, readAt) {}

  bool Open() { return sensor_.Open(); }
  const IioRawReader& Sensor() const { return sensor_; }

  bool Read(Tilt& tilt) override;
  void Level() override { tilt_.Level(); }
  // Raw values read from the device's buffer, as Read would take them.
  bool Take(const std::array<std::int64_t, 3>& raw, Tilt& tilt);
  // A reading that a copy of the sensor made (on another thread), as Read would take it.
  bool Take(const Vector3& reading, Tilt& tilt);
  // A reader of the same accelerometer with the same rest point, for a thread of its own.
  std::unique_ptr<IioTilt> Twin() const { return std::make_unique<IioTilt>(*this); }
  IioTilt(const IioTilt&) = default;

 private:
  IioRawReader sensor_;
  GravityTilt tilt_;
  bool saidBusy_ = false;
};

}  // namespace linuxsensor
