// An IIO buffer's scans decoded by the layout that scan_elements gives: the channel types,
// the order and alignment of the channels, and values taken from their real bits alone.
#include "sensor/linux/Scan.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "sensor/linux/BufferChoice.h"
#include "sensor/linux/IioBuffer.h"

namespace {

using linuxsensor::DecodeScan;
using linuxsensor::LayOut;
using linuxsensor::ParseScanType;
using linuxsensor::ScanChannel;

TEST(ScanType, ParsesWhatTheKernelWritesAndRefusesWhatNoScanHolds) {
  const struct {
    const char* Text;
    bool Valid;
    bool BigEndian = false;
    bool Signed = false;
    unsigned Real = 0, Storage = 0, Shift = 0;
  } cases[] = {
      {"le:s16/32>>0\n", true, false, true, 16, 32, 0},  // a HID sensor hub's axis
      {"be:s12/16>>4", true, true, true, 12, 16, 4},     // an I2C chip's left-justified axis
      {"le:u8/8>>0", true, false, false, 8, 8, 0},
      {"le:s64/64>>0", true, false, true, 64, 64, 0},  // the timestamp
      {"le:s16/32X2>>0", false},                       // a repeat
      {"le:s16/24>>0", false},                         // storage not a power of two bytes
      {"le:s20/16>>0", false},                         // more real bits than stored
      {"le:s12/16>>8", false},                         // shifted out of its storage
      {"me:s16/32>>0", false},
      {"le:x16/32>>0", false},
      {"le:s16/32", false},
      {"", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Text);
    const std::optional<ScanChannel> channel = ParseScanType(c.Text);
    ASSERT_EQ(channel.has_value(), c.Valid);
    if (c.Valid) {
      EXPECT_EQ(channel->BigEndian, c.BigEndian);
      EXPECT_EQ(channel->Signed, c.Signed);
      EXPECT_EQ(channel->RealBits, c.Real);
      EXPECT_EQ(channel->StorageBits, c.Storage);
      EXPECT_EQ(channel->Shift, c.Shift);
    }
  }
}

ScanChannel Type(const char* text) {
  return ParseScanType(text).value();
}

// A little-endian 32-bit word at `at`.
void Put32(std::vector<unsigned char>& scan, std::size_t at, std::uint32_t word) {
  for (int byte = 0; byte < 4; ++byte) {
    scan[at + byte] = static_cast<unsigned char>(word >> (8 * byte));
  }
}

TEST(Scan, AHubsSixteenBitAxesInThirtyTwoWithTheNeighboursBytesAboveAndTheTimestampAligned) {
  const ScanChannel axis = Type("le:s16/32>>0");
  const auto stamped = LayOut({axis, axis, axis}, {0, 1, 2}, Type("le:s64/64>>0"), 3);
  const auto bare = LayOut({axis, axis, axis}, {0, 1, 2}, std::nullopt, 0);
  ASSERT_TRUE(stamped && bare);
  EXPECT_EQ(stamped->Bytes, 24u) << "12 bytes of axes, padded to the timestamp's 8";
  EXPECT_EQ(bare->Bytes, 12u);
  for (const auto* layout : {&*stamped, &*bare}) {
    std::vector<unsigned char> scan(layout->Bytes, 0xEE);
    // x = -174 with y's bytes (0x03E8) above it, y = 1000 with z's, z = -985 with garbage.
    Put32(scan, 0, 0x03E8FF52);
    Put32(scan, 4, 0xFC2703E8);
    Put32(scan, 8, 0x1234FC27);
    const auto values = DecodeScan(*layout, scan.data());
    EXPECT_EQ(values[0], -174);
    EXPECT_EQ(values[1], 1000);
    EXPECT_EQ(values[2], -985);
  }
}

TEST(Scan, ChannelsInTheOrderOfTheirIndexEachAlignedToItsSize) {
  // z first, a 16-bit timestamp-less layout of mixed sizes and byte orders.
  const auto layout = LayOut({Type("be:s12/16>>4"), Type("le:u8/8>>0"), Type("le:s32/32>>0")},
                             {2, 0, 1}, Type("le:s64/64>>0"), 5);
  ASSERT_TRUE(layout);
  // y (index 0) at 0, one byte; z (index 1) at 4; x (index 2) at 8; the timestamp at 16.
  EXPECT_EQ(layout->Axes[1].Offset, 0u);
  EXPECT_EQ(layout->Axes[2].Offset, 4u);
  EXPECT_EQ(layout->Axes[0].Offset, 8u);
  EXPECT_EQ(layout->Bytes, 24u);
  std::vector<unsigned char> scan(24, 0);
  scan[0] = 200;                                        // y, unsigned
  Put32(scan, 4, static_cast<std::uint32_t>(-100000));  // z
  scan[8] = 0x80;  // x: -2048 (0x800) in the top 12 bits, big-endian
  scan[9] = 0x0F;  // the low nibble is shifted out
  const auto values = DecodeScan(*layout, scan.data());
  EXPECT_EQ(values[0], -2048);
  EXPECT_EQ(values[1], 200);
  EXPECT_EQ(values[2], -100000);
  EXPECT_FALSE(LayOut({Type("le:s16/32>>0"), Type("le:s16/32>>0"), Type("le:s16/32>>0")}, {0, 1, 1},
                      std::nullopt, 0))
      << "two channels at one index";
}

TEST(BufferChoice, TheBufferIsTakenOnlyFromAHubThatNobodyElseHas) {
  using linuxsensor::BufferFacts;
  const struct {
    BufferFacts Facts;
    const char* Why;
  } cases[] = {
      {{true, true, false, true, false}, ""},
      {{true, true, true, true, false}, "the buffer is held by another program"},
      {{true, true, false, true, true}, "the buffer is iio-sensor-proxy's, which runs"},
      {{true, true, false, false, false}, "only root may enable its buffer"},
      {{false, true, false, true, false},
       "its buffer is left alone: only a HID sensor hub's leaves raw reads working"},
      {{true, false, false, true, false}, "it has no buffer"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(linuxsensor::WhyRaw(c.Facts), c.Why);
  }
}

}  // namespace
