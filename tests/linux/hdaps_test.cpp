// The hdaps sensor against a sysfs folder of the test's own, and the accelerometer over it.
#include "platform/linux/sensors/Hdaps.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>

#include "platform/SystemAccelerometer.h"
#include "sensor/Accelerometer.h"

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
  }
  void TearDown() override {
    fs::remove_all(root);
    unsetenv("TILTKEYS_HDAPS_ROOT");
  }

  void Write(const char* file, const std::string& text) {
    std::ofstream(fs::path(root) / file) << text;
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

TEST_F(HdapsTest, TiltIsTheReadingsOffsetFromRestInverted) {
  const struct {
    const char* Position;
    linuxos::Inversion Invert;
    std::int32_t Vertical;
    std::int32_t Horizontal;
  } cases[] = {
      {"(500,480)", {}, 0, 0},
      {"(530,455)", {}, 30, -25},
      {"(0,0)", {}, -500, -480},
      {"(32628,480)", {}, 32128, 0},  // beyond what a 16-bit reading holds, and passed on
      {"(500,-32929)", {}, 0, -33409},
      {"(530,455)", {true, false}, 30, 25},
      {"(530,455)", {false, true}, -30, -25},
  };
  for (const auto& c : cases) {
    linuxos::HdapsSensor sensor(root, c.Invert);
    ASSERT_TRUE(sensor.Open());
    Write("position", c.Position);
    std::int32_t vertical = 7;
    std::int32_t horizontal = 7;
    ASSERT_TRUE(sensor.Read(vertical, horizontal)) << c.Position;
    EXPECT_EQ(vertical, c.Vertical) << c.Position << ": x feeds the vertical tilt";
    EXPECT_EQ(horizontal, c.Horizontal) << c.Position << ": y feeds the horizontal tilt";
  }
}

TEST_F(HdapsTest, BadReadingsFailAndLeaveTheTilt) {
  Write("calibrate", "(-500,480)");
  linuxos::HdapsSensor sensor(root);
  ASSERT_TRUE(sensor.Open());
  for (const char* position : {"", "garbage", "(1,2", "(2147483647,480)"}) {
    Write("position", position);
    std::int32_t vertical = 11;
    std::int32_t horizontal = -11;
    EXPECT_FALSE(sensor.Read(vertical, horizontal)) << position;
    EXPECT_EQ(vertical, 11) << position;
    EXPECT_EQ(horizontal, -11) << position;
  }
}

TEST_F(HdapsTest, LevelMakesTheNextPositionTheRestInsteadOfCalibrate) {
  linuxos::HdapsSensor sensor(root, {true, false});
  ASSERT_TRUE(sensor.Open());
  std::int32_t vertical = 7;
  std::int32_t horizontal = 7;
  sensor.Level();
  Write("position", "garbage");
  EXPECT_FALSE(sensor.Read(vertical, horizontal)) << "a bad reading is no rest";
  Write("position", "(530,455)");
  ASSERT_TRUE(sensor.Read(vertical, horizontal));
  EXPECT_EQ(vertical, 0) << "the position after the level is the rest";
  EXPECT_EQ(horizontal, 0);
  const struct {
    const char* Position;
    std::int32_t Vertical, Horizontal;
  } cases[] = {{"(500,480)", -30, -25}, {"(545,440)", 15, 15}, {"(530,455)", 0, 0}};
  for (const auto& c : cases) {
    Write("position", c.Position);
    ASSERT_TRUE(sensor.Read(vertical, horizontal)) << c.Position;
    EXPECT_EQ(vertical, c.Vertical) << c.Position;
    EXPECT_EQ(horizontal, c.Horizontal) << c.Position << ", inverted as before";
  }
  EXPECT_TRUE(sensor.Tilt(vertical, horizontal));
  EXPECT_EQ(horizontal, 0) << "--list-sensors' tilt is from the same rest";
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
  std::int32_t vertical = 0;
  std::int32_t horizontal = 0;
  for (int tick = 0; tick < 5; ++tick) {
    Write("position", tick % 2 == 0 ? "(510,480)" : "(490,480)");
    ASSERT_TRUE(sensor.Tilt(vertical, horizontal));
    EXPECT_EQ(vertical, tick % 2 == 0 ? 10 : -10) << "re-read from the start, tick " << tick;
  }
  EXPECT_EQ(OpenFiles(), before + 1) << "no open per read";

  // The driver goes away: its files read nothing, then vanish; later it is back.
  Write("position", "");
  fs::remove(fs::path(root) / "position");
  EXPECT_FALSE(sensor.Tilt(vertical, horizontal)) << "gone";
  EXPECT_EQ(OpenFiles(), before) << "the dead file is closed";
  EXPECT_FALSE(sensor.Read(vertical, horizontal)) << "still gone";
  EXPECT_EQ(vertical, 10) << "the tilt stays";
  Write("position", "(501,480)");
  ASSERT_TRUE(sensor.Read(vertical, horizontal));
  EXPECT_EQ(vertical, 1) << "back again";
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

TEST_F(HdapsTest, NoDeviceOpensAndTheSystemAccelerometerSteersInstead) {
  EXPECT_EQ(CreateFileA("\\\\.\\ShockMgr", GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                        nullptr, OPEN_EXISTING, 0, nullptr),
            INVALID_HANDLE_VALUE)
      << "no machine running Linux has the driver";
  ASSERT_NE(OpenSystemAccelerometer(), nullptr);
  Write("position", "(520,470)");
  Accelerometer sensor;
  // Read beside the tick: the reading reaches a later tick.
  for (int tick = 0; tick < 200 && sensor.VerticalTilt == 0; ++tick) {
    sensor.Update();
    usleep(10000);
  }
  EXPECT_EQ(sensor.VerticalTilt, 20);
  EXPECT_EQ(sensor.HorizontalTilt, -10);
}

}  // namespace
