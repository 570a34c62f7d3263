// A sensor of the native program, as the device calls see it: each read answers the
// accelerometer's read request with the driver's record, whose two readings are the rest
// reading plus the tilt.
#pragma once

#include <cstdint>
#include <cstring>
#include <limits>

#include "platform/os.h"
#include "sensor/ShockMgr.h"

namespace linuxos {

class TiltSource {
 public:
  virtual ~TiltSource() = default;
  // False, with the record untouched, if there is no reading this time.
  virtual bool Read(BYTE* record) = 0;
};

// Which steering axes to flip, for drivers whose signs differ from the usual.
struct Inversion {
  bool Horizontal = false;
  bool Vertical = false;

  long long OfHorizontal(long long tilt) const { return Horizontal ? -tilt : tilt; }
  long long OfVertical(long long tilt) const { return Vertical ? -tilt : tilt; }
};

// Fills the record with the tilt; false, leaving it untouched, if a reading would not fit in
// the record's 16 bits.
inline bool PutTilt(BYTE* record, long long vertical, long long horizontal, Inversion inversion) {
  const long long verticalReading = shockmgr::kRestReading + inversion.OfVertical(vertical);
  const long long horizontalReading = shockmgr::kRestReading + inversion.OfHorizontal(horizontal);
  constexpr long long kMin = std::numeric_limits<std::int16_t>::min();
  constexpr long long kMax = std::numeric_limits<std::int16_t>::max();
  if (verticalReading < kMin || verticalReading > kMax || horizontalReading < kMin ||
      horizontalReading > kMax) {
    return false;
  }
  std::memset(record, 0, shockmgr::kRecordSize);
  for (const auto& [at, value] : {std::pair{shockmgr::kVerticalOffset, verticalReading},
                                  std::pair{shockmgr::kHorizontalOffset, horizontalReading}}) {
    const auto bits = static_cast<std::uint16_t>(static_cast<std::int16_t>(value));
    record[at] = static_cast<BYTE>(bits & 0xFF);
    record[at + 1] = static_cast<BYTE>(bits >> 8);
  }
  return true;
}

}  // namespace linuxos
