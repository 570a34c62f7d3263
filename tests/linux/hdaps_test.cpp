// The hdaps sensor against a sysfs folder of the test's own, and the native program's
// accelerometer over it.
#include "sensor/linux/Hdaps.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <sys/stat.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>

#include "sensor/Frame.h"
#include "sensor/linux/Hotplug.h"

namespace {

namespace fs = std::filesystem;

class HdapsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/hdaps-XXXXXX";
    // mkdtemp fills in the pattern in place and returns a pointer to it, so the name is copied
    // into `root` before the array goes out of scope.
    root = mkdtemp(pattern);
    // The two axes rest at different values, so a sensor that mixed them up would not read level
    // as 0.
    Write("calibrate", "(500,480)\n");
    Write("position", "(500,480)\n");
  }
  void TearDown() override { fs::remove_all(root); }

  void Write(const char* file, const std::string& text) {
    // The existing file is truncated and rewritten, not replaced, so a sensor that holds it open
    // sees the new text. The temporary stream closes at the end of the statement, which flushes it
    // before the next Read.
    std::ofstream(fs::path(root) / file) << text;
  }

  std::string root;
};

// Blanks around the numbers and one final newline are accepted; a second newline or any other
// trailing text is not. A number too large for an int fails the parse instead of wrapping.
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
    EXPECT_EQ(linuxsensor::ParseHdapsPair(c.Text, x, y), c.Parses) << c.Text;
    // The outputs are compared only after a successful parse; nothing is asked of them after a
    // failure.
    if (c.Parses) {
      EXPECT_EQ(x, c.X) << c.Text;
      EXPECT_EQ(y, c.Y) << c.Text;
    }
  }
}

// With the rest at (500,480), the position (530,455) gives 530 - 500 = 30 vertical and 455 - 480 =
// -25 horizontal.
TEST_F(HdapsTest, TiltIsTheReadingsOffsetFromRestInverted) {
  const struct {
    const char* Position;
    Inversion Invert;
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
    linuxsensor::HdapsSensor sensor(root);
    ASSERT_TRUE(sensor.Open());
    Write("position", c.Position);
    // Neither 7 is an expected result, so a tilt of 0 proves that Read wrote both fields.
    Tilt tilt{7, 7};
    ASSERT_TRUE(sensor.Read(tilt)) << c.Position;
    // The sensor knows nothing of inversion; the frame applies it afterwards. Its first flag
    // negates the horizontal tilt, -25 to 25, and its second the vertical, 30 to -30.
    tilt = Frame{c.Invert}.Applied(tilt);
    EXPECT_EQ(tilt.Vertical, c.Vertical) << c.Position << ": x feeds the vertical tilt";
    EXPECT_EQ(tilt.Horizontal, c.Horizontal) << c.Position << ": y feeds the horizontal tilt";
  }
}

TEST_F(HdapsTest, BadReadingsFailAndLeaveTheTilt) {
  // The rest at -500 is for the last position below: 2147483647 fits an int, but its offset from
  // rest, 2147484147, does not, and the read must fail.
  Write("calibrate", "(-500,480)");
  linuxsensor::HdapsSensor sensor(root);
  ASSERT_TRUE(sensor.Open());
  for (const char* position : {"", "garbage", "(1,2", "(2147483647,480)"}) {
    Write("position", position);
    // Tilt's first field is the horizontal one. The two signs differ so that a swap would show as
    // well as a write.
    Tilt tilt{-11, 11};
    EXPECT_FALSE(sensor.Read(tilt)) << position;
    EXPECT_EQ(tilt.Vertical, 11) << position;
    EXPECT_EQ(tilt.Horizontal, -11) << position;
  }
}

TEST_F(HdapsTest, LevelMakesTheNextPositionTheRestInsteadOfCalibrate) {
  linuxsensor::HdapsSensor sensor(root);
  ASSERT_TRUE(sensor.Open());
  const Frame inverted{{true, false}};  // the level is the device's, whatever the frame
  Tilt tilt{7, 7};
  // The level is only asked for here; it waits for the next good reading, so the garbage that
  // follows neither becomes the rest nor cancels the request.
  sensor.Level();
  Write("position", "garbage");
  EXPECT_FALSE(sensor.Read(tilt)) << "a bad reading is no rest";
  Write("position", "(530,455)");
  ASSERT_TRUE(sensor.Read(tilt));
  EXPECT_EQ(tilt.Vertical, 0) << "the position after the level is the rest";
  EXPECT_EQ(tilt.Horizontal, 0);
  const struct {
    const char* Position;
    // Offsets are now from (530,455): (545,440) gives 15 vertical and -15 horizontal, which the
    // frame turns into 15.
    std::int32_t Vertical, Horizontal;
  } cases[] = {{"(500,480)", -30, -25}, {"(545,440)", 15, 15}, {"(530,455)", 0, 0}};
  for (const auto& c : cases) {
    Write("position", c.Position);
    ASSERT_TRUE(sensor.Read(tilt)) << c.Position;
    // Read sets both fields anew each time, so writing the inverted tilt back into the same
    // variable does not invert it twice.
    tilt = inverted.Applied(tilt);
    EXPECT_EQ(tilt.Vertical, c.Vertical) << c.Position;
    EXPECT_EQ(tilt.Horizontal, c.Horizontal) << c.Position << ", inverted as before";
  }
}

// The number of open file descriptors of this process.
std::size_t OpenFiles() {
  // The directory iterator has a descriptor open itself and is counted too, the same in each call,
  // so only differences between two counts mean anything.
  return static_cast<std::size_t>(
      std::distance(fs::directory_iterator("/proc/self/fd"), fs::directory_iterator{}));
}

TEST_F(HdapsTest, KeepsThePositionOpenAndReopensItAfterAFailedRead) {
  const std::size_t before = OpenFiles();
  linuxsensor::HdapsSensor sensor(root);
  ASSERT_TRUE(sensor.Open());
  EXPECT_EQ(OpenFiles(), before + 1) << "position stays open";
  Tilt tilt;
  for (int tick = 0; tick < 5; ++tick) {
    // The position changes on each tick, so a read that did not go back to the start of the file,
    // or gave buffered text, would fail. The last tick, 4, leaves the tilt at 10, which is checked
    // again once the file is gone.
    Write("position", tick % 2 == 0 ? "(510,480)" : "(490,480)");
    ASSERT_TRUE(sensor.Read(tilt));
    EXPECT_EQ(tilt.Vertical, tick % 2 == 0 ? 10 : -10) << "re-read from the start, tick " << tick;
  }
  EXPECT_EQ(OpenFiles(), before + 1) << "no open per read";

  // The driver goes away: its files read nothing, then vanish; later it is back.
  Write("position", "");
  // Removing the name alone would not be enough: the sensor's open descriptor would go on reading
  // the old text. Emptying the file first makes that descriptor read nothing.
  fs::remove(fs::path(root) / "position");
  EXPECT_FALSE(sensor.Read(tilt)) << "gone";
  EXPECT_EQ(OpenFiles(), before) << "the dead file is closed";
  EXPECT_FALSE(sensor.Read(tilt)) << "still gone";
  EXPECT_EQ(tilt.Vertical, 10) << "the tilt stays";
  // This is a new file under the old name, which the sensor can reach only by opening the path
  // again.
  Write("position", "(501,480)");
  ASSERT_TRUE(sensor.Read(tilt));
  EXPECT_EQ(tilt.Vertical, 1) << "back again";
  EXPECT_EQ(OpenFiles(), before + 1);
}

// Each way a folder is no sensor is said as it is: the user has to mend that one.
TEST_F(HdapsTest, MissingOrMalformedFolderFailsTheOpenAndSaysWhy) {
  const auto trouble = [](const std::string& folder) {
    linuxsensor::HdapsSensor sensor(folder);
    EXPECT_FALSE(sensor.Open()) << folder;
    return sensor.Trouble();
  };
  EXPECT_EQ(trouble(root + "/nothing"), "not found");
  Write("calibrate", "calibrating");
  EXPECT_EQ(trouble(root), "its calibrate is not a position: 'calibrating'");
  fs::remove(fs::path(root) / "calibrate");
  EXPECT_EQ(trouble(root), "not an hdaps folder: it has no calibrate");
  Write("calibrate", "(1,1)");
  fs::permissions(fs::path(root) / "calibrate", fs::perms::none);
  if (::geteuid() != 0) {  // root reads it all the same
    EXPECT_EQ(trouble(root), "cannot read its calibrate: Permission denied");
  }
  fs::permissions(fs::path(root) / "calibrate", fs::perms::owner_read | fs::perms::owner_write);
  fs::remove(fs::path(root) / "position");
  EXPECT_EQ(trouble(root), "not an hdaps folder: it has no position");
}

// A FIFO for a file would block the open and the reads, and the event loop with them: it is no
// hdaps folder, at once.
TEST_F(HdapsTest, AFifoForAFileFailsTheOpenWithoutWaiting) {
  for (const char* file : {"position", "calibrate"}) {
    SetUp();
    fs::remove(fs::path(root) / file);
    ASSERT_EQ(mkfifo((fs::path(root) / file).c_str(), 0600), 0);
    const auto before = std::chrono::steady_clock::now();
    linuxsensor::HdapsSensor sensor(root);
    EXPECT_FALSE(sensor.Open()) << file;
    EXPECT_LT(std::chrono::steady_clock::now() - before, std::chrono::milliseconds(500)) << file;
    EXPECT_EQ(sensor.Trouble(),
              std::string("not an hdaps folder: ") + file + " is not a regular file");
    TearDown();
  }
  SetUp();
}

TEST_F(HdapsTest, TheNativeProgramsSensorIsHdapsWhereItIsReadBesideTheTick) {
  linuxsensor::SensorOptions options;
  options.HdapsRoot = root;
  linuxsensor::HotplugAccelerometer sensor(options);
  EXPECT_EQ(sensor.SteeringFolder(), root);
  Write("position", "(520,470)");
  // Read beside the tick: the reading reaches a later tick.
  Tilt tilt;
  for (int tick = 0; tick < 200 && tilt.Vertical == 0; ++tick) {
    sensor.Read(tilt);
    usleep(10000);
  }
  EXPECT_EQ(tilt.Vertical, 20);
  EXPECT_EQ(tilt.Horizontal, -10);
}

}  // namespace
