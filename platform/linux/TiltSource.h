// A sensor of the native program, as the device calls see it: each read answers the
// accelerometer's read request with the 36-byte record of the Windows driver, whose readings
// at offsets 4 (vertical) and 6 (horizontal) are 640 plus the tilt.
#pragma once

#include <cstdint>
#include <cstring>
#include <limits>

#include "platform/os.h"

namespace linuxos {

class TiltSource {
 public:
  static constexpr DWORD kRecordSize = 36;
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
  constexpr long long kRest = 640;
  const long long offset4 = kRest + inversion.OfVertical(vertical);
  const long long offset6 = kRest + inversion.OfHorizontal(horizontal);
  constexpr long long kMin = std::numeric_limits<std::int16_t>::min();
  constexpr long long kMax = std::numeric_limits<std::int16_t>::max();
  if (offset4 < kMin || offset4 > kMax || offset6 < kMin || offset6 > kMax) {
    return false;
  }
  std::memset(record, 0, TiltSource::kRecordSize);
  for (const auto& [at, value] : {std::pair{4, offset4}, std::pair{6, offset6}}) {
    const auto bits = static_cast<std::uint16_t>(static_cast<std::int16_t>(value));
    record[at] = static_cast<BYTE>(bits & 0xFF);
    record[at + 1] = static_cast<BYTE>(bits >> 8);
  }
  return true;
}

}  // namespace linuxos
