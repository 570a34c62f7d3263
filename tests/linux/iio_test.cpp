// IIO accelerometers against fake sysfs trees shaped like the real drivers' folders: which
// sensor is chosen, rest at start, named poses through the decision to the keys, inversion,
// failing reads, malformed attributes and --list-sensors.
#include <gtest/gtest.h>
#include <linux/input-event-codes.h>
#include <stdlib.h>

#include <array>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "platform/linux/Keys.h"
#include "platform/linux/sensors/Iio.h"
#include "platform/linux/sensors/Sensors.h"
#include "sensor/Accelerometer.h"
#include "steering/Steering.h"

namespace {

namespace fs = std::filesystem;
using linuxos::KeyState;

constexpr double kG = 9.80665;
constexpr double kPi = 3.14159265358979323846;

// Gravity in the screen's frame (X right, Y top, Z out), pointing down.
Vector3 Pose(const std::string& name, double degrees = 10) {
  const double s = kG * std::sin(degrees * kPi / 180);
  const double c = -kG * std::cos(degrees * kPi / 180);
  if (name == "left edge down")
    return {-s, 0, c};
  if (name == "right edge down")
    return {s, 0, c};
  if (name == "far edge down")
    return {0, s, c};
  if (name == "near edge down")
    return {0, -s, c};
  return {0, 0, -kG};  // level
}

class IioTree : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/iio-XXXXXX";
    root = mkdtemp(pattern);
    setenv("TILTKEYS_IIO_ROOT", root.c_str(), 1);
    setenv("TILTKEYS_HDAPS_ROOT", (root + "/no-hdaps").c_str(), 1);
    linuxos::ChosenSensorOptions() = {};
    linuxos::UseKeyOutput(std::make_unique<Recorder>(keys));
  }
  void TearDown() override {
    linuxos::UseKeyOutput(nullptr);
    linuxos::ChosenSensorOptions() = {};
    fs::remove_all(root);
  }

  class Recorder : public linuxos::KeyOutput {
   public:
    explicit Recorder(std::set<int>& down) : down_(down) {}
    void Send(int keyCode, KeyState::Value value) override {
      if (value == KeyState::kRelease) {
        down_.erase(keyCode);
      } else {
        down_.insert(keyCode);
      }
    }

   private:
    std::set<int>& down_;
  };

  void Write(const std::string& device, const std::string& file, const std::string& text) {
    fs::create_directories(fs::path(root) / device);
    std::ofstream(fs::path(root) / device / file) << text << "\n";
  }

  // A HID sensor hub's accelerometer (accel_3d): one shared scale and offset, no matrix.
  void HidHub(const std::string& device, const std::string& label = "") {
    Write(device, "name", "accel_3d");
    Write(device, "in_accel_scale", "0.009806");
    Write(device, "in_accel_offset", "0");
    if (!label.empty())
      Write(device, "label", label);
    scale[device] = {0.009806, 0.009806, 0.009806};
    matrix.erase(device);
    Hold(device, Pose("level"));
  }

  // An i2c accelerometer (kxcjk1013): a scale per channel and a mount matrix that swaps X and
  // Y and turns Z over, as the ABI's example does.
  void I2cChip(const std::string& device) {
    Write(device, "name", "kxcjk1013");
    Write(device, "in_accel_x_scale", "0.019163");
    Write(device, "in_accel_y_scale", "0.019163");
    Write(device, "in_accel_z_scale", "0.009581");
    Write(device, "in_accel_mount_matrix", "0, 1, 0; 1, 0, 0; 0, 0, -1");
    scale[device] = {0.019163, 0.019163, 0.009581};
    matrix[device] = {0, 1, 0, 1, 0, 0, 0, 0, -1};
    Hold(device, Pose("level"));
  }

  // Writes the raw counts that read as `device_frame`: through the inverse (the transpose) of
  // the mount matrix, and the scale.
  void Hold(const std::string& device, const Vector3& pose) {
    std::array<double, 3> chip{pose.X, pose.Y, pose.Z};
    if (auto m = matrix.find(device); m != matrix.end()) {
      const auto& a = m->second;
      chip = {a[0] * pose.X + a[3] * pose.Y + a[6] * pose.Z,
              a[1] * pose.X + a[4] * pose.Y + a[7] * pose.Z,
              a[2] * pose.X + a[5] * pose.Y + a[8] * pose.Z};
    }
    const char* axes[] = {"x", "y", "z"};
    for (int i = 0; i < 3; ++i) {
      Write(device, std::string("in_accel_") + axes[i] + "_raw",
            std::to_string(std::lround(chip[i] / scale[device][i])));
    }
  }

  std::set<int> Tick(Accelerometer& sensor) {
    SteeringTick(sensor);
    linuxos::FlushKeys();
    return keys;
  }

  std::string root;
  std::set<int> keys;
  std::map<std::string, std::array<double, 3>> scale;
  std::map<std::string, std::array<double, 9>> matrix;
};

TEST(GravityTiltMath, QuarterDegreeCountsFromTheRestPoint) {
  GravityTilt tilt;
  ASSERT_TRUE(tilt.Update(Pose("level")));
  EXPECT_EQ(tilt.Horizontal(), 0);
  const struct {
    double Degrees;
    int Counts;
  } cases[] = {{5, 20}, {5.2, 21}, {10, 40}, {45, 180}, {90, 360}};
  for (const auto& c : cases) {
    ASSERT_TRUE(tilt.Update(Pose("left edge down", c.Degrees)));
    EXPECT_EQ(tilt.Horizontal(), c.Counts) << c.Degrees << "°";
    EXPECT_EQ(tilt.Vertical(), 0) << c.Degrees << "°";
  }
  EXPECT_FALSE(tilt.Update({0, 0, 0})) << "no direction";
  EXPECT_FALSE(tilt.Update({NAN, 0, -kG}));
  EXPECT_EQ(tilt.Horizontal(), 360) << "a bad reading changes nothing";
}

TEST_F(IioTree, PosesHoldTheirKeysWithAndWithoutAMountMatrix) {
  const struct {
    const char* Pose;
    std::set<int> Keys;
  } cases[] = {
      {"left edge down", {KEY_LEFT}},
      {"right edge down", {KEY_RIGHT}},
      {"far edge down", {KEY_UP}},
      {"near edge down", {KEY_DOWN}},
      {"level", {}},
  };
  for (bool withMatrix : {false, true}) {
    fs::remove_all(fs::path(root) / "iio:device0");
    withMatrix ? I2cChip("iio:device0") : HidHub("iio:device0");
    Accelerometer sensor;
    EXPECT_EQ(Tick(sensor), std::set<int>{}) << "level at start";
    for (const auto& c : cases) {
      Hold("iio:device0", Pose(c.Pose));
      EXPECT_EQ(Tick(sensor), c.Keys) << c.Pose << (withMatrix ? ", mount matrix" : "");
      Hold("iio:device0", Pose("level"));  // from one side straight to the other holds both
      EXPECT_EQ(Tick(sensor), std::set<int>{}) << "back from " << c.Pose;
    }
  }
}

TEST_F(IioTree, TheFirstReadingIsLevel) {
  HidHub("iio:device0");
  Hold("iio:device0", Pose("near edge down", 30));  // a tablet held up at 30°
  Accelerometer sensor;
  EXPECT_EQ(Tick(sensor), std::set<int>{}) << "held at an angle, it starts level";
  Hold("iio:device0", Pose("near edge down", 32));
  EXPECT_EQ(Tick(sensor), std::set<int>{}) << "2° from rest: in the dead zone";
  Hold("iio:device0", Pose("near edge down", 40));
  EXPECT_EQ(Tick(sensor), std::set<int>{KEY_DOWN});
  Hold("iio:device0", Pose("near edge down", 30));
  EXPECT_EQ(Tick(sensor), std::set<int>{});
  Hold("iio:device0", Pose("level"));
  EXPECT_EQ(Tick(sensor), std::set<int>{KEY_UP}) << "flat is 30° far edge down from there";
}

TEST_F(IioTree, InvertFlipsEachAxis) {
  HidHub("iio:device0");
  linuxos::ChosenSensorOptions().Invert = {true, false};
  {
    Accelerometer sensor;
    Tick(sensor);
    Hold("iio:device0", Pose("left edge down"));
    EXPECT_EQ(Tick(sensor), std::set<int>{KEY_RIGHT});
    Hold("iio:device0", Pose("far edge down"));
    EXPECT_EQ(Tick(sensor), std::set<int>{KEY_UP});
  }
  Hold("iio:device0", Pose("level"));
  linuxos::ChosenSensorOptions().Invert = {false, true};
  Accelerometer sensor;
  Tick(sensor);
  Hold("iio:device0", Pose("far edge down"));
  EXPECT_EQ(Tick(sensor), std::set<int>{KEY_DOWN});
}

TEST_F(IioTree, ChoosesTheBaseOverTheDisplayAndIgnoresOtherDevices) {
  Write("iio:device0", "name", "als");
  Write("iio:device0", "in_illuminance_raw", "120");
  Write("iio:device1", "name", "magn_3d");
  Write("iio:device1", "in_magn_x_raw", "3");
  HidHub("iio:device2", "accel-display");
  HidHub("iio:device10", "accel-base");
  const std::vector<linuxos::IioAccelerometer> found = linuxos::FindIioAccelerometers(root);
  ASSERT_EQ(found.size(), 2u) << "only accelerometers";
  EXPECT_EQ(fs::path(found[0].Folder).filename(), "iio:device2") << "in device order";
  EXPECT_EQ(found[1].Location, "base");

  const linuxos::SensorChoice chosen = linuxos::ChooseSensor({});
  EXPECT_EQ(chosen.Kind, "iio");
  EXPECT_EQ(fs::path(chosen.Folder).filename(), "iio:device10") << chosen.Why;

  // ChromeOS' older drivers say where with `location`.
  fs::remove_all(fs::path(root) / "iio:device10");
  HidHub("iio:device3");
  Write("iio:device3", "location", "base");
  Write("iio:device2", "location", "lid");
  fs::remove(fs::path(root) / "iio:device2" / "label");
  EXPECT_EQ(fs::path(linuxos::ChooseSensor({}).Folder).filename(), "iio:device3");

  // The user's choice wins, by folder or by kind.
  const std::string display = root + "/iio:device2";
  EXPECT_EQ(linuxos::ChooseSensor({display, {}}).Folder, display);
  fs::create_directories(fs::path(root) / "hdaps");
  std::ofstream(fs::path(root) / "hdaps" / "calibrate") << "(500,500)\n";
  std::ofstream(fs::path(root) / "hdaps" / "position") << "(500,500)\n";
  setenv("TILTKEYS_HDAPS_ROOT", (root + "/hdaps").c_str(), 1);
  EXPECT_EQ(linuxos::ChooseSensor({}).Kind, "hdaps") << "hdaps first, where there is one";
  EXPECT_EQ(linuxos::ChooseSensor({"iio", {}}).Kind, "iio");
  EXPECT_EQ(linuxos::ChooseSensor({"hdaps", {}}).Kind, "hdaps");
}

// A read that fails as the kernel's does, for the raw files of the test's choice.
int failWith = 0;
ssize_t FailingRead(int fd, void* buffer, size_t size, off_t offset) {
  if (failWith != 0) {
    errno = failWith;
    return -1;
  }
  return ::pread(fd, buffer, size, offset);
}

TEST_F(IioTree, FailedReadsHoldTheLastTiltAndTheDeviceIsReadAgainWhenBack) {
  HidHub("iio:device0");
  linuxos::IioSensor sensor(root + "/iio:device0", FailingRead);
  ASSERT_TRUE(sensor.Open());
  Vector3 reading;
  ASSERT_TRUE(sensor.Read(reading));
  for (int error : {EBUSY, EIO, ENODEV}) {
    failWith = error;
    EXPECT_FALSE(sensor.Read(reading)) << error;
    failWith = 0;
    EXPECT_TRUE(sensor.Read(reading)) << "after " << error;
  }
  // Removed: the files vanish. When the device is back, it is read again.
  failWith = ENODEV;
  EXPECT_FALSE(sensor.Read(reading));
  failWith = 0;
  fs::remove_all(fs::path(root) / "iio:device0");
  EXPECT_FALSE(sensor.Read(reading)) << "gone";
  HidHub("iio:device0");
  Hold("iio:device0", Pose("right edge down"));
  ASSERT_TRUE(sensor.Read(reading)) << "back";
  EXPECT_GT(reading.X, 1.0);
}

TEST_F(IioTree, FailedReadsHoldTheKeys) {
  HidHub("iio:device0");
  Accelerometer sensor;
  Tick(sensor);
  Hold("iio:device0", Pose("left edge down"));
  EXPECT_EQ(Tick(sensor), std::set<int>{KEY_LEFT});
  Write("iio:device0", "in_accel_x_raw", "garbage");
  EXPECT_EQ(Tick(sensor), std::set<int>{KEY_LEFT}) << "a bad reading holds the last tilt";
  Write("iio:device0", "in_accel_x_raw", "");
  EXPECT_EQ(Tick(sensor), std::set<int>{KEY_LEFT}) << "an empty one too";
}

TEST_F(IioTree, AMalformedScaleOrMatrixIsRejectedAtOpenWithALine) {
  const struct {
    const char* File;
    const char* Text;
    const char* Says;
  } cases[] = {
      {"in_accel_scale", "fast", "in_accel_scale is not a number: 'fast'"},
      {"in_accel_scale", "0", "the scale of x is 0"},
      {"in_accel_scale", "1e-3", "in_accel_scale is not a number"},
      {"in_accel_offset", "12,5", "in_accel_offset is not a number"},
      {"in_accel_mount_matrix", "1, 0, 0; 0, 1, 0", "is not a 3 × 3 matrix"},
      {"in_accel_mount_matrix", "1, 0, 0, 0; 0, 1, 0; 0, 0, 1", "is not a 3 × 3 matrix"},
      {"in_accel_mount_matrix", "1, 0, 0; 0, one, 0; 0, 0, 1", "is not a 3 × 3 matrix"},
  };
  for (const auto& c : cases) {
    fs::remove_all(fs::path(root) / "iio:device0");
    HidHub("iio:device0");
    Write("iio:device0", c.File, c.Text);
    ::testing::internal::CaptureStderr();
    {
      Accelerometer sensor;
      Hold("iio:device0", Pose("left edge down", 40));
      EXPECT_EQ(Tick(sensor), std::set<int>{}) << c.Text << ": no steering";
    }
    const std::string said = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(said.find(c.Says), std::string::npos) << said;
    EXPECT_EQ(said.rfind("tiltkeys: not steering with ", 0), 0u) << said;
    EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
  }
  fs::remove_all(fs::path(root) / "iio:device0");
  HidHub("iio:device0");
  Write("iio:device0", "mount_matrix", "-1, 0, 0; 0, -1, 0; 0, 0, 1");
  std::array<double, 9> m{};
  EXPECT_TRUE(linuxos::ParseMountMatrix("-1, 0, 0; 0, -1, 0; 0, 0, 1", m));
  EXPECT_EQ(m[0], -1);
}

TEST_F(IioTree, ListSensorsSaysWhatIsThereWhatIsUsedAndWhy) {
  HidHub("iio:device1", "accel-display");
  I2cChip("iio:device2");
  Write("iio:device2", "label", "accel-base");
  Hold("iio:device2", Pose("left edge down"));
  HidHub("iio:device3");
  Write("iio:device3", "in_accel_scale", "n/a");
  setenv("TILTKEYS_INPUT", "none", 1);
  char* text = nullptr;
  std::size_t size = 0;
  std::FILE* out = open_memstream(&text, &size);
  linuxos::ListSensors({}, out);
  std::fclose(out);
  const std::string listed(text, size);
  free(text);
  unsetenv("TILTKEYS_INPUT");
  const std::string r = root;
  EXPECT_EQ(listed,
            "hdaps " + r + "/no-hdaps: not found\n" + "iio " + r +
                "/iio:device1: accel_3d, in the display: tilt from lying flat: "
                "horizontal 0, vertical 0\n" +
                "iio " + r +
                "/iio:device2: kxcjk1013, in the base: tilt from lying flat: "
                "horizontal 40, vertical 0\n" +
                "iio " + r + "/iio:device3: accel_3d, location not given: cannot be used: " + r +
                "/iio:device3/in_accel_scale is not a number: 'n/a'\n" + "steering with: iio " + r +
                "/iio:device2 (no hdaps sensor at " + r +
                "/no-hdaps; in the base, where the display's sensor would move with the lid)\n" +
                "keys: none (uinput: TILTKEYS_INPUT is 'none'; XTest: TILTKEYS_INPUT is 'none')\n");
}

}  // namespace
