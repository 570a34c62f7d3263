// The hdaps adapter against a sysfs folder of the test's own, and the device calls over it.
#include "platform/linux/Hdaps.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdint>
#include <filesystem>
#include <fstream>

namespace {

namespace fs = std::filesystem;

class HdapsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/hdaps-XXXXXX";
    root = mkdtemp(pattern);
    Write("calibrate", "(500,480)\n");
    Write("position", "(500,480)\n");
    setenv("TILTKEYS_HDAPS_ROOT", root.c_str(), 1);
    setenv("TILTKEYS_IIO_ROOT", (root + "/no-iio").c_str(), 1);  // whatever this machine has
  }
  void TearDown() override {
    fs::remove_all(root);
    unsetenv("TILTKEYS_HDAPS_ROOT");
  }

  void Write(const char* file, const std::string& text) {
    std::ofstream(fs::path(root) / file) << text;
  }

  static std::int16_t At(const BYTE* record, int offset) {
    return static_cast<std::int16_t>(record[offset] | record[offset + 1] << 8);
  }

  std::string root;
};

TEST(HdapsParse, AcceptsTheDriversFormatOnly) {
  const struct {
    const char* Text;
    bool Parses;
    int X;
    int Y;
  } cases[] = {
      {"(12,-34)\n", true, 12, -34},   {"( 5 , 6 )", true, 5, 6},
      {"(-512,511)", true, -512, 511}, {"", false, 0, 0},
      {"(1,2", false, 0, 0},           {"1,2", false, 0, 0},
      {"(1;2)", false, 0, 0},          {"(a,2)", false, 0, 0},
      {"(1,2)x", false, 0, 0},         {"(,2)", false, 0, 0},
      {"(1,2)\n\n", false, 0, 0},      {"(99999999999,1)", false, 0, 0},
  };
  for (const auto& c : cases) {
    int x = 0;
    int y = 0;
    EXPECT_EQ(linuxos::ParseHdapsPair(c.Text, x, y), c.Parses) << c.Text;
    if (c.Parses) {
      EXPECT_EQ(x, c.X) << c.Text;
      EXPECT_EQ(y, c.Y) << c.Text;
    }
  }
}

TEST_F(HdapsTest, ReadingsAreOffsetsFromRestAroundSixHundredForty) {
  linuxos::HdapsSensor sensor(root);
  ASSERT_TRUE(sensor.Open());
  BYTE record[36];
  const struct {
    const char* Position;
    int Offset4;
    int Offset6;
  } cases[] = {
      {"(500,480)", 640, 640},     {"(530,455)", 670, 615},       {"(0,0)", 140, 160},
      {"(32627,480)", 32767, 640}, {"(500,-32928)", 640, -32768},
  };
  for (const auto& c : cases) {
    Write("position", c.Position);
    ASSERT_TRUE(sensor.Read(record)) << c.Position;
    EXPECT_EQ(At(record, 4), c.Offset4) << c.Position << ": x feeds offset 4";
    EXPECT_EQ(At(record, 6), c.Offset6) << c.Position << ": y feeds offset 6";
  }
}

TEST_F(HdapsTest, BadReadingsFailTheRequestAndLeaveTheRecord) {
  linuxos::HdapsSensor sensor(root);
  ASSERT_TRUE(sensor.Open());
  BYTE record[36];
  std::fill(std::begin(record), std::end(record), 0xAB);
  for (const char* position : {"", "garbage", "(1,2", "(32628,480)", "(500,-32929)"}) {
    Write("position", position);
    EXPECT_FALSE(sensor.Read(record)) << position;
  }
  EXPECT_EQ(record[4], 0xAB);
}

// The number of open file descriptors of this process.
std::size_t OpenFiles() {
  return static_cast<std::size_t>(
      std::distance(fs::directory_iterator("/proc/self/fd"), fs::directory_iterator{}));
}

TEST_F(HdapsTest, KeepsThePositionOpenAndReopensItAfterAFailedRead) {
  const std::size_t before = OpenFiles();
  linuxos::HdapsSensor sensor(root);
  ASSERT_TRUE(sensor.Open());
  EXPECT_EQ(OpenFiles(), before + 1) << "position stays open";
  BYTE record[36];
  for (int tick = 0; tick < 5; ++tick) {
    Write("position", tick % 2 == 0 ? "(510,480)" : "(490,480)");
    ASSERT_TRUE(sensor.Read(record));
    EXPECT_EQ(At(record, 4), tick % 2 == 0 ? 650 : 630) << "re-read from the start, tick " << tick;
  }
  EXPECT_EQ(OpenFiles(), before + 1) << "no open per read";

  // The driver goes away: its files read nothing, then vanish; later it is back.
  Write("position", "");
  fs::remove(fs::path(root) / "position");
  EXPECT_FALSE(sensor.Read(record)) << "gone";
  EXPECT_EQ(OpenFiles(), before) << "the dead file is closed";
  EXPECT_FALSE(sensor.Read(record)) << "still gone";
  EXPECT_EQ(At(record, 4), 650) << "the record is untouched";
  Write("position", "(501,480)");
  ASSERT_TRUE(sensor.Read(record)) << "back again";
  EXPECT_EQ(At(record, 4), 641);
  EXPECT_EQ(OpenFiles(), before + 1);
}

TEST_F(HdapsTest, MissingOrMalformedFolderFailsTheOpen) {
  EXPECT_FALSE(linuxos::HdapsSensor(root + "/nothing").Open());
  Write("calibrate", "calibrating");
  EXPECT_FALSE(linuxos::HdapsSensor(root).Open());
  Write("calibrate", "(1,1)");
  fs::remove(fs::path(root) / "position");
  EXPECT_FALSE(linuxos::HdapsSensor(root).Open());
}

TEST_F(HdapsTest, DeviceCallsServeTheRecord) {
  Write("position", "(520,470)");
  HANDLE device = CreateFileA("\\\\.\\ShockMgr", GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                              nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(device, INVALID_HANDLE_VALUE);
  BYTE record[36];
  DWORD returned = 0;
  ASSERT_TRUE(DeviceIoControl(device, 0x733FC, nullptr, 0, record, 36, &returned, nullptr));
  EXPECT_EQ(returned, 36u);
  EXPECT_EQ(At(record, 4), 660);
  EXPECT_EQ(At(record, 6), 630);
  EXPECT_FALSE(DeviceIoControl(device, 0x1234, nullptr, 0, record, 36, &returned, nullptr));
  EXPECT_FALSE(DeviceIoControl(device, 0x733FC, nullptr, 0, record, 35, &returned, nullptr));
  EXPECT_TRUE(CloseHandle(device));
  EXPECT_FALSE(DeviceIoControl(device, 0x733FC, nullptr, 0, record, 36, &returned, nullptr))
      << "closed";

  setenv("TILTKEYS_HDAPS_ROOT", "/nonexistent", 1);
  EXPECT_EQ(CreateFileA("\\\\.\\ShockMgr", GENERIC_READ, 3, nullptr, OPEN_EXISTING, 0, nullptr),
            INVALID_HANDLE_VALUE);
}

}  // namespace
