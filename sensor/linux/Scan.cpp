#include "sensor/linux/Scan.h"

#include "sensor/linux/Sysfs.h"

#include <algorithm>
#include <charconv>
#include <vector>

namespace linuxsensor {
namespace {

bool Number(std::string_view& text, unsigned& value) {
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end == text.data()) {
    return false;
  }
  text.remove_prefix(static_cast<std::size_t>(end - text.data()));
  return true;
}

// Like Number, shortens `text` only on success, so a failed attempt leaves it whole for the next
// alternative.
bool Take(std::string_view& text, std::string_view prefix) {
  if (text.substr(0, prefix.size()) != prefix) {
    return false;
  }
  text.remove_prefix(prefix.size());
  return true;
}

}  // namespace

std::optional<ScanChannel> ParseScanType(std::string_view text) {
  while (!text.empty() && (text.back() == '\n' || text.back() == ' ')) {
    text.remove_suffix(1);
  }
  ScanChannel channel;
  if (Take(text, "be:")) {
    channel.BigEndian = true;
  } else if (!Take(text, "le:")) {
    return std::nullopt;
  }
  if (Take(text, "s") || Take(text, "S")) {
    channel.Signed = true;
  } else if (!Take(text, "u") && !Take(text, "U")) {
    return std::nullopt;
  }
  // Each step eats its part: "16/32>>0" gives 16 real bits, 32 of storage and shift 0, with
  // nothing left over. A repeat, as in "16/32X2>>0", stops at the missing ">>".
  if (!Number(text, channel.RealBits) || !Take(text, "/") || !Number(text, channel.StorageBits) ||
      !Take(text, ">>") || !Number(text, channel.Shift) || !text.empty()) {
    return std::nullopt;
  }
  const unsigned storage = channel.StorageBits;
  // The last storage test wants a power of two: 24 is whole bytes, but 24 & 23 is 16, so it is
  // refused.
  if (storage < 8 || storage > 64 || storage % 8 != 0 || (storage & (storage - 1)) != 0 ||
      channel.RealBits == 0 || channel.RealBits + channel.Shift > storage) {
    return std::nullopt;
  }
  return channel;
}

std::optional<ScanLayout> LayOut(const std::array<ScanChannel, 3>& axes,
                                 const std::array<int, 3>& indices,
                                 const std::optional<ScanChannel>& timestamp, int timestampIndex) {
  struct Placed {
    int Index;
    ScanChannel* Channel;
  };
  ScanLayout layout;
  layout.Axes = axes;
  ScanChannel& time = layout.Time;
  time = timestamp.value_or(ScanChannel{});
  std::vector<Placed> order;
  for (std::size_t axis = 0; axis < 3; ++axis) {
    order.push_back({indices[axis], &layout.Axes[axis]});
  }
  if (timestamp) {
    order.push_back({timestampIndex, &time});
  }
  std::sort(order.begin(), order.end(), [](auto& a, auto& b) { return a.Index < b.Index; });
  std::size_t offset = 0;
  std::size_t largest = 1;
  for (std::size_t i = 0; i < order.size(); ++i) {
    if (i > 0 && order[i].Index == order[i - 1].Index) {
      return std::nullopt;
    }
    const std::size_t size = order[i].Channel->StorageBits / 8;
    offset = (offset + size - 1) / size * size;
    order[i].Channel->Offset = offset;
    offset += size;
    largest = std::max(largest, size);
  }
  layout.Timestamp = timestamp.has_value();
  layout.Bytes = (offset + largest - 1) / largest * largest;
  return layout;
}

std::optional<ScanLayout> ReadScanLayout(const std::string& folder) {
  const std::string elements = folder + "/scan_elements/";
  std::array<ScanChannel, 3> axes;
  std::array<int, 3> indices{};
  const char* names[] = {"in_accel_x", "in_accel_y", "in_accel_z"};
  for (std::size_t axis = 0; axis < 3; ++axis) {
    const std::optional<std::string> type = ReadAttribute(elements + names[axis] + "_type");
    const std::optional<int> index = ReadNumberAttribute(elements + names[axis] + "_index");
    std::optional<ScanChannel> channel;
    if (!type || !index || !(channel = ParseScanType(*type))) {
      return std::nullopt;
    }
    axes[axis] = *channel;
    indices[axis] = *index;
  }
  std::optional<ScanChannel> timestamp;
  const std::optional<std::string> type = ReadAttribute(elements + "in_timestamp_type");
  const std::optional<int> index = ReadNumberAttribute(elements + "in_timestamp_index");
  if (type && index) {
    timestamp = ParseScanType(*type);
  }
  return LayOut(axes, indices, timestamp, index.value_or(0));
}

namespace {

std::int64_t Decode(const ScanChannel& channel, const unsigned char* scan) {
  const std::size_t size = channel.StorageBits / 8;
  std::uint64_t stored = 0;
  for (std::size_t byte = 0; byte < size; ++byte) {
    const std::size_t at = channel.BigEndian ? byte : size - 1 - byte;
    stored = stored << 8 | scan[channel.Offset + at];
  }
  stored >>= channel.Shift;
  const unsigned bits = channel.RealBits;
  const std::uint64_t mask = bits >= 64 ? ~std::uint64_t{0} : (std::uint64_t{1} << bits) - 1;
  stored &= mask;
  if (channel.Signed && bits < 64 && (stored >> (bits - 1)) != 0) {
    stored |= ~mask;  // the sign carried up from the real bits
  }
  return static_cast<std::int64_t>(stored);
}

}  // namespace

std::array<std::int64_t, 3> DecodeScan(const ScanLayout& layout, const unsigned char* scan) {
  return {Decode(layout.Axes[0], scan), Decode(layout.Axes[1], scan), Decode(layout.Axes[2], scan)};
}

std::optional<std::int64_t> DecodeScanTime(const ScanLayout& layout, const unsigned char* scan) {
  if (!layout.Timestamp) {
    return std::nullopt;
  }
  return Decode(layout.Time, scan);
}

}  // namespace linuxsensor
