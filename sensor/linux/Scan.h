// What an IIO device pushes into its buffer: one scan a sample, its enabled channels in the
// order of their index, each in its storage size and aligned to it, as scan_elements describes
// them. A channel's type reads "le:s16/32>>0": its byte order, sign, real bits, storage bits
// and shift. A HID sensor hub's axis is 16 bits stored in 32, the bytes above it the next
// field's, so a value is taken from its real bits alone and sign-extended from them.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace linuxsensor {

struct ScanChannel {
  bool BigEndian = false;
  bool Signed = false;
  unsigned RealBits = 0;
  unsigned StorageBits = 0;
  unsigned Shift = 0;
  std::size_t Offset = 0;  // in the scan, once laid out
};

// A channel's type; nothing if the text is not one, or describes what no scan can hold (a
// repeat, storage that is not 8 to 64 bits in whole bytes, more real bits than it stores).
std::optional<ScanChannel> ParseScanType(std::string_view text);

// The accelerometer's scan: the three axes and, where enabled, the timestamp.
struct ScanLayout {
  std::array<ScanChannel, 3> Axes;
  bool Timestamp = false;
  ScanChannel Time;       // the timestamp's, where there is one
  std::size_t Bytes = 0;  // one scan, with its padding
};

// Lays out the axes, each with its index, and the timestamp's type and index if enabled: in
// the order of the indices, each aligned to its own storage size, the whole to the largest.
// Nothing if two channels share an index.
std::optional<ScanLayout> LayOut(const std::array<ScanChannel, 3>& axes,
                                 const std::array<int, 3>& indices,
                                 const std::optional<ScanChannel>& timestamp, int timestampIndex);

// The layout of the scan that the device in `folder` pushes once x, y, z and the timestamp are
// enabled, from its scan_elements; nothing where it has none or they are malformed.
std::optional<ScanLayout> ReadScanLayout(const std::string& folder);

// The three axes' raw values in the scan at `scan` (Bytes long).
std::array<std::int64_t, 3> DecodeScan(const ScanLayout& layout, const unsigned char* scan);
// The scan's timestamp, in nanoseconds of the device's clock; nothing where it has none.
std::optional<std::int64_t> DecodeScanTime(const ScanLayout& layout, const unsigned char* scan);

}  // namespace linuxsensor
