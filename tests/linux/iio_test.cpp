// IIO accelerometers on umockdev testbeds, with attributes and udev properties as the kernel
// and systemd's hardware database give them: which sensor is chosen, the mount matrix and its
// sources, rest at start, named poses through the decision to the keys, inversion, failing
// and busy reads, sensors that come and go, and --list-sensors. Runs under umockdev-wrapper.
#include <gtest/gtest.h>
#include <linux/input-event-codes.h>
#include <poll.h>
#include <stdlib.h>
#include <umockdev.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "app/linux/ListSensors.h"
#include "output/Keys.h"
#include "output/linux/Keys.h"
#include "sensor/Frame.h"
#include "sensor/linux/Hotplug.h"
#include "sensor/linux/Iio.h"
#include "steering/Steering.h"

namespace {

using linuxoutput::KeyState;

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

const struct {
  const char* Pose;
  std::set<int> Keys;
} kPoses[] = {
    {"left edge down", {KEY_LEFT}},
    {"right edge down", {KEY_RIGHT}},
    {"far edge down", {KEY_UP}},
    {"near edge down", {KEY_DOWN}},
    {"level", {}},
};

// The proper rotation that agrees with a mount matrix's X and Y rows: its Z row is their cross
// product, as a right-handed chip's is.
Matrix Proper(const Matrix& m) {
  return {m[0],
          m[1],
          m[2],
          m[3],
          m[4],
          m[5],
          m[1] * m[5] - m[2] * m[4],
          m[2] * m[3] - m[0] * m[5],
          m[0] * m[4] - m[1] * m[3]};
}

class Recorder : public linuxoutput::KeyRoute {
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

class IioBed : public ::testing::Test {
 protected:
  void SetUp() override {
    bed = umockdev_testbed_new();
    ASSERT_TRUE(umockdev_in_mock_environment()) << "run the tests under umockdev-wrapper";
    gchar* dir = umockdev_testbed_get_root_dir(bed);
    root = dir;
    g_free(dir);
  }
  void TearDown() override {
    output.reset();
    g_object_unref(bed);
  }

  // The sensor options of these tests: no hdaps, and IIO's files read with `readAt`.
  linuxsensor::SensorOptions Options() const {
    linuxsensor::SensorOptions options;
    options.HdapsRoot = "/nonexistent/hdaps";
    options.ReadAt = readAt;
    return options;
  }

  // The native program's sensor, as it wires it, but read in the tick itself: each tick
  // steers with its own reading, turned by the inversion given.
  std::unique_ptr<TiltSource> Sensor(Inversion inversion = {}) {
    frame = {inversion};
    return std::make_unique<linuxsensor::HotplugAccelerometer>(Options(), false);
  }

  using Pairs = std::vector<std::pair<std::string, std::string>>;

  // A device of the iio subsystem with these attributes and udev properties; its folder.
  std::string AddDevice(const std::string& name, Pairs attributes, Pairs properties) {
    std::vector<gchar*> a;
    for (auto& [key, value] : attributes) {
      a.push_back(key.data());
      a.push_back(value.data());
    }
    a.push_back(nullptr);
    std::vector<gchar*> p;
    for (auto& [key, value] : properties) {
      p.push_back(key.data());
      p.push_back(value.data());
    }
    p.push_back(nullptr);
    gchar* path =
        umockdev_testbed_add_devicev(bed, "iio", name.c_str(), nullptr, a.data(), p.data());
    const std::string folder = path;
    g_free(path);
    return folder;
  }

  // An accelerometer, lying level: its chip's scale per axis and the mount matrix that it
  // stands for.
  std::string Add(const std::string& name, Pairs attributes, const Pairs& properties = {},
                  const std::array<double, 3>& scale = {0.009806, 0.009806, 0.009806},
                  const Matrix& matrix = {1, 0, 0, 0, 1, 0, 0, 0, 1}) {
    for (const char* axis : {"x", "y", "z"}) {
      attributes.emplace_back(std::string("in_accel_") + axis + "_raw", "0");
    }
    const std::string folder = AddDevice(name, attributes, properties);
    scales[folder] = scale;
    matrices[folder] = Proper(matrix);
    Hold(folder, Pose("level"));
    return folder;
  }

  // A HID sensor hub's accelerometer (accel_3d): one shared scale and offset, no matrix.
  std::string HidHub(const std::string& name, const std::string& label = "",
                     const Pairs& properties = {}) {
    Pairs attributes = {
        {"name", "accel_3d"}, {"in_accel_scale", "0.009806"}, {"in_accel_offset", "0"}};
    if (!label.empty()) {
      attributes.emplace_back("label", label);
    }
    return Add(name, attributes, properties);
  }

  void Remove(const std::string& folder) {
    umockdev_testbed_uevent(bed, folder.c_str(), "remove");
    umockdev_testbed_remove_device(bed, folder.c_str());
  }

  // Rewrites a file of the device in place, as sysfs changes under a reader that keeps it open.
  void Write(const std::string& folder, const std::string& file, const std::string& text) {
    std::ofstream(root + folder + "/" + file) << text << "\n";
  }

  // Writes the raw counts that a real chip would give in `pose`: through the inverse (the
  // transpose) of the proper rotation that its mount matrix stands for, and its scale.
  void Hold(const std::string& folder, const Vector3& pose) {
    const Matrix& r = matrices[folder];
    const double chip[] = {r[0] * pose.X + r[3] * pose.Y + r[6] * pose.Z,
                           r[1] * pose.X + r[4] * pose.Y + r[7] * pose.Z,
                           r[2] * pose.X + r[5] * pose.Y + r[8] * pose.Z};
    const char* axes[] = {"x", "y", "z"};
    for (int i = 0; i < 3; ++i) {
      Write(folder, std::string("in_accel_") + axes[i] + "_raw",
            std::to_string(std::lround(chip[i] / scales[folder][i])));
    }
  }

  // One tick through the held keys' decision to the keys that are down.
  std::set<int> Tick(TiltSource& source) {
    if (source.Read(tilt)) {
      tilt = frame.Applied(tilt);
    }
    output->Steer(tilt);
    return keys;
  }

  // Waits for udev's news to reach the sensor's monitor, then lets it choose again.
  static void Deliver(linuxsensor::HotplugAccelerometer& sensor) {
    pollfd ready{sensor.Fd(), POLLIN, 0};
    ASSERT_EQ(poll(&ready, 1, 2000), 1) << "no news from udev";
    sensor.Dispatch();
  }

  UMockdevTestbed* bed = nullptr;
  std::string root;
  std::set<int> keys;
  std::unique_ptr<TiltOutput> output = std::make_unique<KeyOutput<linuxoutput::LinuxKeySink>>(
      Steering{}, std::make_unique<Recorder>(keys));
  Tilt tilt;
  Frame frame;  // what the program turns each reading by
  linuxsensor::IioRawReader::ReadAt readAt = nullptr;
  std::map<std::string, std::array<double, 3>> scales;
  std::map<std::string, Matrix> matrices;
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

// Every distinct ACCEL_MOUNT_MATRIX of systemd's hwdb.d/60-sensor.hwdb as Debian 12's udev
// package ships it, spelled as written there: 26 spellings of 23 matrices, reflections and the
// two singular ones among them.
const char* const kHwdbMatrices[] = {
    "0, -1, 0; -1, 0, 0; 0, 0, 1",  "1, 0, 0; 0, -1, 0; 0, 0, 1",   "0, 1, 0; 1, 0, 0; 0, 0, 1",
    "-1, 0, 0; 0, 1, 0; 0, 0, 1",   "0, 1, 0; -1, 0, 0; 0, 0, 1",   "-1, 0, 0; 0, 1, 0; 0, 0, -1",
    "0, -1, 0; 1, 0, 0; 0, 0, 1",   "-1, 0, 0; 0, -1, 0; 0, 0, 1",  "-1, 0, 0; 0, -1, 0; 0, 0, -1",
    "-0, -1, 0; 0, 0, -1; 1, 0, 0", "0, -1, 0; -1, 0, 0; 0, 0, -1", "0, 1, 0; -1, 0, 0; 0, 0, -1",
    "1, 0, 0; 0, -1, 0; 0, 0, -1",  "0, -1, 0; 1, 0, 0; 0, 0, -1",  "1, 0, 0; 0, 1, 0; 0, 0, 1",
    "1, 0, 0; 0, 1, 0; 0, 0, -1",   "1, 0, 0; 0, -1, 0; 1, 0, 0",   "0,1,0;-1,0,0;-1,0,0",
    "0, 1, 0; 1, 0, 0; 0, 0, -1",   "0, 1, 0; 0, 0, -1; -1, 0, 0",  "0, 0, -1; 1, 0, 0; 0, -1, 0",
    "0, -1, 0;1, 0, 0;0, 0, 1",     "0, -1, 0; 1, 0, 0; 0, 0, -1 ", "-1, 0, 0; 0,-1, 0; 0, 0, 1",
    "-1, 0, 0; 0, 0, -1; 0, -1, 0", "-0, -1, 0; 0, 0, 1; -1, 0, 0",
};

TEST_F(IioBed, EveryHardwareDatabaseMatrixSteersThePosesTheWayTheyAreNamed) {
  for (const char* written : kHwdbMatrices) {
    SCOPED_TRACE(written);
    Matrix matrix{};
    ASSERT_TRUE(ParseMountMatrix(written, matrix));
    const std::string folder =
        Add("iio:device0", {{"name", "accel_3d"}, {"in_accel_scale", "0.009806"}},
            {{"ACCEL_MOUNT_MATRIX", written}}, {0.009806, 0.009806, 0.009806}, matrix);
    {
      const std::unique_ptr<TiltSource> sensor = Sensor();
      EXPECT_EQ(Tick(*sensor), std::set<int>{}) << "level at start";
      for (const auto& pose : kPoses) {
        Hold(folder, Pose(pose.Pose));
        EXPECT_EQ(Tick(*sensor), pose.Keys) << pose.Pose;
        Hold(folder, Pose("level"));
        EXPECT_EQ(Tick(*sensor), std::set<int>{}) << "back from " << pose.Pose;
      }
    }
    Remove(folder);
  }
}

TEST_F(IioBed, TheMountMatrixFirstFoundWins) {
  const std::string user = "1, 0, 0; 0, 1, 0; 0, 0, 1";
  const std::string udev = "0, 1, 0; 1, 0, 0; 0, 0, 1";
  const std::string accel = "-1, 0, 0; 0, 1, 0; 0, 0, 1";
  const std::string in = "1, 0, 0; 0, -1, 0; 0, 0, 1";
  const std::string plain = "0, -1, 0; 1, 0, 0; 0, 0, 1";
  const struct {
    bool User, Udev, Accel, In, Plain;
    const char* Source;
    const std::string* Rows;
  } cases[] = {
      {true, true, true, true, true, "--mount-matrix", &user},
      {false, true, true, true, true, "udev's ACCEL_MOUNT_MATRIX", &udev},
      {false, false, true, true, true, "in_accel_mount_matrix", &accel},
      {false, false, false, true, true, "in_mount_matrix", &in},
      {false, false, false, false, true, "mount_matrix", &plain},
      {false, false, false, false, false, "none", &user},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Source);
    Pairs attributes = {{"name", "bmc150_accel"}, {"in_accel_scale", "0.0098"}};
    if (c.Accel)
      attributes.emplace_back("in_accel_mount_matrix", accel);
    if (c.In)
      attributes.emplace_back("in_mount_matrix", in);
    if (c.Plain)
      attributes.emplace_back("mount_matrix", plain);
    const std::string folder =
        Add("iio:device0", attributes, c.Udev ? Pairs{{"ACCEL_MOUNT_MATRIX", udev}} : Pairs{});
    std::optional<Matrix> given;
    if (c.User) {
      given.emplace();
      ASSERT_TRUE(ParseMountMatrix("1,0,0;0,1,0;0,0,1", *given));
    }
    const linuxsensor::Mounting found = linuxsensor::FindMountMatrix(folder, given);
    EXPECT_EQ(found.Source, c.Source);
    Matrix expected{};
    ASSERT_TRUE(ParseMountMatrix(*c.Rows, expected));
    EXPECT_EQ(found.Rows, expected);
    EXPECT_EQ(found.Passed, "");
    Remove(folder);
  }
}

TEST_F(IioBed, AnI2cChipsInMountMatrixAndAMalformedUdevPropertyPassedOverWithALine) {
  // bmc150 declares its matrix shared by direction: in_mount_matrix. It swaps X and Y here.
  const Matrix swapped{0, 1, 0, 1, 0, 0, 0, 0, -1};
  for (bool malformed : {false, true}) {
    SCOPED_TRACE(malformed ? "malformed udev property" : "in_mount_matrix alone");
    const std::string folder =
        Add("iio:device0",
            {{"name", "bmc150_accel"},
             {"in_accel_x_scale", "0.009582"},
             {"in_accel_y_scale", "0.009582"},
             {"in_accel_z_scale", "0.009582"},
             {"in_mount_matrix", "0, 1, 0; 1, 0, 0; 0, 0, -1"}},
            malformed ? Pairs{{"ACCEL_MOUNT_MATRIX", "0, 1, 0; 1, 0, 0"}} : Pairs{},
            {0.009582, 0.009582, 0.009582}, swapped);
    ::testing::internal::CaptureStderr();
    {
      const std::unique_ptr<TiltSource> sensor = Sensor();
      EXPECT_EQ(Tick(*sensor), std::set<int>{});
      for (const auto& pose : kPoses) {
        Hold(folder, Pose(pose.Pose));
        EXPECT_EQ(Tick(*sensor), pose.Keys) << pose.Pose;
        Hold(folder, Pose("level"));
        EXPECT_EQ(Tick(*sensor), std::set<int>{});
      }
    }
    const std::string said = ::testing::internal::GetCapturedStderr();
    if (malformed) {
      EXPECT_EQ(said, "tiltkeys: " + folder +
                          ": udev's ACCEL_MOUNT_MATRIX is not a 3 × 3 matrix: '0, 1, 0; 1, 0, "
                          "0'; the mount matrix is from in_mount_matrix\n");
    } else {
      EXPECT_EQ(said, "");
    }
    Remove(folder);
  }
}

TEST_F(IioBed, PosesHoldTheirKeysWithAndWithoutAKernelMountMatrixAndTheFirstReadingIsLevel) {
  for (bool withMatrix : {false, true}) {
    SCOPED_TRACE(withMatrix ? "kxcjk1013 with in_accel_mount_matrix" : "accel_3d");
    const std::string folder =
        withMatrix ? Add("iio:device0",
                         {{"name", "kxcjk1013"},
                          {"in_accel_x_scale", "0.019163"},
                          {"in_accel_y_scale", "0.019163"},
                          {"in_accel_z_scale", "0.009581"},
                          {"in_accel_mount_matrix", "0, 1, 0; 1, 0, 0; 0, 0, -1"}},
                         {}, {0.019163, 0.019163, 0.009581}, {0, 1, 0, 1, 0, 0, 0, 0, -1})
                   : HidHub("iio:device0");
    Hold(folder, Pose("near edge down", 30));  // a tablet held up at 30°
    {
      const std::unique_ptr<TiltSource> sensor = Sensor();
      EXPECT_EQ(Tick(*sensor), std::set<int>{}) << "held at an angle, it starts level";
      Hold(folder, Pose("near edge down", 32));
      EXPECT_EQ(Tick(*sensor), std::set<int>{}) << "2° from rest: in the dead zone";
      Hold(folder, Pose("near edge down", 40));
      EXPECT_EQ(Tick(*sensor), std::set<int>{KEY_DOWN});
      Hold(folder, Pose("near edge down", 30));
      EXPECT_EQ(Tick(*sensor), std::set<int>{});
      Hold(folder, Pose("level"));
      EXPECT_EQ(Tick(*sensor), std::set<int>{KEY_UP}) << "flat is 30° far edge down from there";
    }
    Remove(folder);
  }
}

TEST_F(IioBed, LevelMakesTheNextReadingTheRestOfTheSensorThatSteers) {
  const std::string folder = HidHub("iio:device0");
  const std::unique_ptr<TiltSource> sensor = Sensor();
  Tick(*sensor);
  Hold(folder, Pose("far edge down", 30));
  EXPECT_EQ(Tick(*sensor), std::set<int>{KEY_UP});
  sensor->Level();
  EXPECT_EQ(Tick(*sensor), std::set<int>{}) << "30° far edge down is level now: Up released";
  Hold(folder, Pose("level"));
  EXPECT_EQ(Tick(*sensor), std::set<int>{KEY_DOWN}) << "flat is 30° back from the new rest";
  Hold(folder, Pose("far edge down", 34));
  EXPECT_EQ(Tick(*sensor), std::set<int>{}) << "4° from the new rest: in the dead zone";
  Hold(folder, Pose("far edge down", 36));
  EXPECT_EQ(Tick(*sensor), std::set<int>{KEY_UP}) << "6° from it";
}

TEST_F(IioBed, InvertFlipsEachAxis) {
  const std::string folder = HidHub("iio:device0");
  {
    const std::unique_ptr<TiltSource> sensor = Sensor({true, false});
    Tick(*sensor);
    Hold(folder, Pose("left edge down"));
    EXPECT_EQ(Tick(*sensor), std::set<int>{KEY_RIGHT});
    Hold(folder, Pose("far edge down"));
    EXPECT_EQ(Tick(*sensor), std::set<int>{KEY_UP});
  }
  Hold(folder, Pose("level"));
  const std::unique_ptr<TiltSource> sensor = Sensor({false, true});
  Tick(*sensor);
  Hold(folder, Pose("far edge down"));
  EXPECT_EQ(Tick(*sensor), std::set<int>{KEY_DOWN});
}

TEST_F(IioBed, ChoosesTheBaseOverTheDisplayByTheKernelsWordThenUdevsAndIgnoresOtherDevices) {
  AddDevice("iio:device0", {{"name", "als"}, {"in_illuminance_raw", "120"}}, {});
  AddDevice("iio:device1", {{"name", "magn_3d"}, {"in_magn_x_raw", "3"}}, {});
  HidHub("iio:device2", "accel-display");
  const std::string base = HidHub("iio:device10", "accel-base");
  std::vector<linuxsensor::IioDevice> found = linuxsensor::FindIioDevices();
  ASSERT_EQ(found.size(), 2u) << "only accelerometers";
  EXPECT_EQ(found[0].Folder.substr(found[0].Folder.rfind('/') + 1), "iio:device2")
      << "in device order";
  EXPECT_EQ(found[1].Location, "base");
  EXPECT_EQ(found[1].LocationSource, "its label");
  EXPECT_EQ(linuxsensor::ChooseSensor(Options()).Folder, base);
  Remove(base);

  // ChromeOS' older drivers say where with `location`; udev's database speaks for a
  // convertible whose kernel says nothing, but not over the kernel.
  const std::string chromeos =
      Add("iio:device3",
          {{"name", "cros-ec-accel"}, {"in_accel_scale", "0.0012"}, {"location", "base"}});
  EXPECT_EQ(linuxsensor::ChooseSensor(Options()).Folder, chromeos);
  Remove(chromeos);
  const std::string lid = HidHub("iio:device4", "", {{"ACCEL_LOCATION", "display"}});
  const std::string unlabelled = HidHub("iio:device5", "", {{"ACCEL_LOCATION", "base"}});
  found = linuxsensor::FindIioDevices();
  ASSERT_EQ(found.size(), 3u);
  EXPECT_EQ(found[2].Location, "base");
  EXPECT_EQ(found[2].LocationSource, "udev's ACCEL_LOCATION");
  EXPECT_EQ(linuxsensor::ChooseSensor(Options()).Folder, unlabelled)
      << linuxsensor::ChooseSensor(Options()).Why;
  Remove(unlabelled);
  const std::string overruled =
      HidHub("iio:device6", "accel-display", {{"ACCEL_LOCATION", "base"}});
  EXPECT_NE(linuxsensor::ChooseSensor(Options()).Folder, overruled)
      << "the kernel's label comes first";

  // The user's choice wins, by folder or by kind.
  linuxsensor::SensorOptions pinned = Options();
  pinned.Sensor = lid;
  EXPECT_EQ(linuxsensor::ChooseSensor(pinned).Folder, lid);
  pinned.Sensor = "iio";
  EXPECT_EQ(linuxsensor::ChooseSensor(pinned).Kind, "iio");
}

// A read that fails as the kernel's does.
int failWith = 0;
ssize_t FailingRead(int fd, void* buffer, size_t size, off_t offset) {
  if (failWith != 0) {
    errno = failWith;
    return -1;
  }
  return ::pread(fd, buffer, size, offset);
}

TEST_F(IioBed, ABusySensorHoldsItsKeysSaysSoOnceAndSteersAgainByItself) {
  const std::string folder = HidHub("iio:device0");
  readAt = FailingRead;
  const std::unique_ptr<TiltSource> sensor = Sensor();
  Tick(*sensor);
  Hold(folder, Pose("left edge down"));
  EXPECT_EQ(Tick(*sensor), std::set<int>{KEY_LEFT});
  ::testing::internal::CaptureStderr();
  failWith = EBUSY;  // screen rotation claims the accelerometer
  Hold(folder, Pose("level"));
  for (int tick = 0; tick < 5; ++tick) {
    EXPECT_EQ(Tick(*sensor), std::set<int>{KEY_LEFT}) << "the last tilt holds, tick " << tick;
  }
  failWith = 0;
  EXPECT_EQ(Tick(*sensor), std::set<int>{}) << "steers again on the first good read";
  Hold(folder, Pose("right edge down"));
  EXPECT_EQ(Tick(*sensor), std::set<int>{KEY_RIGHT});
  failWith = EBUSY;
  Tick(*sensor);
  failWith = EIO;
  Tick(*sensor);
  failWith = 0;
  const std::string said = ::testing::internal::GetCapturedStderr();
  const std::string line = "tiltkeys: the accelerometer " + folder +
                           " is busy: its buffer is streaming to another program, which "
                           "desktops do for automatic screen rotation; lock the screen's "
                           "rotation to steer with it\n";
  EXPECT_EQ(said, line + line) << "one line each time it starts refusing, none a tick";
}

TEST_F(IioBed, FailedReadsHoldTheLastTiltAndTheDeviceIsReadAgainWhenBack) {
  const std::string folder = HidHub("iio:device0");
  linuxsensor::IioRawReader sensor(folder, std::nullopt, FailingRead);
  ASSERT_TRUE(sensor.Open());
  Vector3 reading;
  ASSERT_TRUE(sensor.Read(reading));
  for (int error : {EBUSY, EIO, ENODEV}) {
    failWith = error;
    EXPECT_FALSE(sensor.Read(reading)) << error;
    EXPECT_EQ(sensor.Busy(), error == EBUSY);
    failWith = 0;
    EXPECT_TRUE(sensor.Read(reading)) << "after " << error;
  }
  Write(folder, "in_accel_x_raw", "garbage");
  EXPECT_FALSE(sensor.Read(reading)) << "a bad reading";
  Write(folder, "in_accel_x_raw", "");
  EXPECT_FALSE(sensor.Read(reading)) << "an empty one";
  // In thousandths of g (the scale is 0.009806 m/s² a count): a reading that a machine in the
  // hand gives has gravity's magnitude, from half a g to two.
  const struct {
    const char* X;
    const char* Y;
    const char* Z;
    bool Good;
    const char* What;
  } readings[] = {
      {"0", "0", "0", false, "0, 0, 0: a HID hub's driver after the hub's timeout"},
      {"0", "0", "-1000", true, "one axis is enough"},
      {"174", "0", "-985", true, "10° to the right"},
      {"174", "0", "0", false, "the old value on one axis, 0 on the others: a hub that goes"},
      {"0", "0", "-495", false, "under half a g"},
      {"0", "301", "-400", true, "half a g"},
      {"0", "0", "2000", true, "two g"},
      {"1500", "1500", "-1000", false, "over two g"},
      {"0", "0", "-3", false, "free fall"},
  };
  for (const auto& r : readings) {
    Write(folder, "in_accel_x_raw", r.X);
    Write(folder, "in_accel_y_raw", r.Y);
    Write(folder, "in_accel_z_raw", r.Z);
    EXPECT_EQ(sensor.Read(reading), r.Good) << r.What;
  }
  Hold(folder, Pose("right edge down"));
  ASSERT_TRUE(sensor.Read(reading));
  EXPECT_GT(reading.X, 1.0);
}

TEST_F(IioBed, AMalformedScaleOrKernelMatrixIsRejectedAtOpenWithALine) {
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
      {"in_mount_matrix", "1, 0, 0, 0; 0, 1, 0; 0, 0, 1", "is not a 3 × 3 matrix"},
      {"mount_matrix", "1, 0, 0; 0, one, 0; 0, 0, 1", "is not a 3 × 3 matrix"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Text);
    Pairs attributes = {{"name", "accel_3d"}, {"in_accel_scale", "0.009806"}};
    if (std::string(c.File) == "in_accel_scale") {
      attributes[1].second = c.Text;
    } else {
      attributes.emplace_back(c.File, c.Text);
    }
    const std::string folder = Add("iio:device0", attributes);
    ::testing::internal::CaptureStderr();
    {
      const std::unique_ptr<TiltSource> sensor = Sensor();
      Hold(folder, Pose("left edge down", 40));
      EXPECT_EQ(Tick(*sensor), std::set<int>{}) << "no steering";
    }
    const std::string said = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(said.find(c.Says), std::string::npos) << said;
    EXPECT_EQ(said.rfind("tiltkeys: not steering with ", 0), 0u) << said;
    EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
    Remove(folder);
  }
  Matrix m{};
  EXPECT_TRUE(ParseMountMatrix("-1, 0, 0; 0, -1, 0; 0, 0, 1", m));
  EXPECT_EQ(m[0], -1);
  EXPECT_TRUE(ParseMountMatrix("-0,1,0;1,0,0;0,0,1 ", m));
  EXPECT_EQ(MatrixText(m), "0, 1, 0; 1, 0, 0; 0, 0, 1");
}

TEST_F(IioBed, SensorsThatComeAndGoWhileRunning) {
  linuxsensor::HotplugAccelerometer sensor(Options(), false);
  ASSERT_GE(sensor.Fd(), 0);
  EXPECT_EQ(sensor.SteeringFolder(), "");
  EXPECT_EQ(Tick(sensor), std::set<int>{});

  // One appears while none steers: taken, its first reading the rest point.
  std::string display = HidHub("iio:device1", "accel-display");
  Hold(display, Pose("near edge down", 30));
  Deliver(sensor);
  EXPECT_EQ(sensor.SteeringFolder(), display);
  EXPECT_EQ(Tick(sensor), std::set<int>{}) << "its first reading is level";
  Hold(display, Pose("near edge down", 45));
  EXPECT_EQ(Tick(sensor), std::set<int>{KEY_DOWN});

  // The base's appears while the display's steers: it takes over, from its own rest.
  const std::string base = HidHub("iio:device2", "accel-base");
  Hold(base, Pose("left edge down", 20));
  Deliver(sensor);
  EXPECT_EQ(sensor.SteeringFolder(), base);
  EXPECT_EQ(Tick(sensor), std::set<int>{}) << "the base's first reading is level";
  Hold(base, Pose("level"));
  EXPECT_EQ(Tick(sensor), std::set<int>{KEY_RIGHT});

  // The one that steers goes: its keys are released, and the display's takes over.
  Remove(base);
  Deliver(sensor);
  EXPECT_EQ(sensor.SteeringFolder(), display);
  EXPECT_EQ(Tick(sensor), std::set<int>{}) << "released, and the display's starts level";
  Remove(display);
  Deliver(sensor);
  EXPECT_EQ(sensor.SteeringFolder(), "");
  EXPECT_EQ(Tick(sensor), std::set<int>{});
}

TEST_F(IioBed, APinnedSensorIsTakenAgainWhenItComesBack) {
  const std::string display = HidHub("iio:device1", "accel-display");
  linuxsensor::SensorOptions options = Options();
  options.Sensor = display;
  linuxsensor::HotplugAccelerometer sensor(options, false);
  EXPECT_EQ(sensor.SteeringFolder(), display);
  Tick(sensor);
  Hold(display, Pose("far edge down"));
  EXPECT_EQ(Tick(sensor), std::set<int>{KEY_UP});

  HidHub("iio:device2", "accel-base");
  Deliver(sensor);
  EXPECT_EQ(sensor.SteeringFolder(), display) << "pinned: the base's does not take over";

  Remove(display);
  Deliver(sensor);
  EXPECT_EQ(sensor.SteeringFolder(), "");
  EXPECT_EQ(Tick(sensor), std::set<int>{}) << "gone: its keys are released";
  HidHub("iio:device1", "accel-display");
  Deliver(sensor);
  EXPECT_EQ(sensor.SteeringFolder(), display) << "back";
  EXPECT_EQ(Tick(sensor), std::set<int>{});
  Hold(display, Pose("near edge down"));
  EXPECT_EQ(Tick(sensor), std::set<int>{KEY_DOWN});
}

TEST_F(IioBed, ListSensorsSaysWhatIsThereWhereFromWhatIsUsedAndWhy) {
  const std::string display = HidHub("iio:device1", "accel-display");
  const std::string base =
      Add("iio:device2",
          {{"name", "kxcjk1013"},
           {"in_accel_scale", "0.019163"},
           {"in_accel_mount_matrix", "1, 0, 0; 0, 1, 0; 0, 0, 1"}},
          {{"ACCEL_MOUNT_MATRIX", "0, 1, 0; 1, 0, 0; 0, 0, 1"}, {"ACCEL_LOCATION", "base"}},
          {0.019163, 0.019163, 0.019163}, {0, 1, 0, 1, 0, 0, 0, 0, 1});
  Hold(base, Pose("left edge down"));
  Write(display, "in_accel_sampling_frequency", "10.000000");
  const std::string broken = HidHub("iio:device3", "", {{"ACCEL_MOUNT_MATRIX", "sideways"}});
  Write(broken, "in_accel_scale", "n/a");
  const std::string busy = HidHub("iio:device4");
  readAt = ([](int fd, void* buffer, size_t size, off_t offset) -> ssize_t {
    char link[64];
    std::snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
    char target[512] = {};
    if (readlink(link, target, sizeof target - 1) > 0 && std::strstr(target, "iio:device4")) {
      errno = EBUSY;
      return -1;
    }
    return ::pread(fd, buffer, size, offset);
  });
  // What --list-sensors prints in `frame`, on a screen that `screen` says.
  const auto list = [this](const Frame& frame, const widgetset::ScreenRotation& screen,
                           const std::string& output, const char* sensor = "") {
    char* text = nullptr;
    std::size_t size = 0;
    std::FILE* out = open_memstream(&text, &size);
    linuxsensor::SensorOptions options = Options();
    options.Sensor = sensor;
    linuxapp::ListSensors(options, frame, screen, "steered", output, out);
    std::fclose(out);
    const std::string listed(text, size);
    free(text);
    return listed;
  };
  const std::string listed = list({{}, 0, true}, {false, 0, "there is no display"},
                                  "keys: " + linuxoutput::DescribeKeyRoute("none"));
  // --sensor hdaps where there is none: nothing steers, and the list says why.
  const std::string pinned = list({{}, 0, true}, {}, "keys: none", "hdaps");
  EXPECT_NE(pinned.find("\nsteering with: nothing (--sensor hdaps, and hdaps /nonexistent/hdaps: "
                        "not found)\n"),
            std::string::npos)
      << pinned;
  // Turned a quarter: the base's tilt in the picture's frame, and the rotation said.
  const std::string turned = list({{}, 1}, {}, "keys: none");
  EXPECT_NE(turned.find("  tilt from lying flat: horizontal 0, vertical 40\n"), std::string::npos)
      << turned;
  EXPECT_NE(turned.find(
                "\nrotation: 90, fixed by --rotate\nreading: raw at 50 Hz, steered\nkeys: none\n"),
            std::string::npos)
      << turned;
  // Following a screen that the display says is turned a quarter: the same frame, and its source.
  const std::string followed = list({{}, 0, true}, {true, 1, "RandR eDP-1"}, "keys: none");
  EXPECT_NE(followed.find("  tilt from lying flat: horizontal 0, vertical 40\n"), std::string::npos)
      << followed;
  EXPECT_NE(followed.find(
                "\nrotation: 90 from RandR eDP-1\nreading: raw at 50 Hz, steered\nkeys: none\n"),
            std::string::npos)
      << followed;
  EXPECT_EQ(listed,
            "hdaps /nonexistent/hdaps: not found\n"
            "iio " +
                display +
                ": accel_3d, in the display (from its label)\n"
                "  mount matrix: 1, 0, 0; 0, 1, 0; 0, 0, 1 (none given, so the identity)\n"
                "  sampling frequency now: 10 Hz\n"
                "  tilt from lying flat: horizontal 0, vertical 0\n"
                "iio " +
                base +
                ": kxcjk1013, in the base (from udev's ACCEL_LOCATION)\n"
                "  mount matrix: 0, 1, 0; 1, 0, 0; 0, 0, 1 (from udev's ACCEL_MOUNT_MATRIX)\n"
                "  tilt from lying flat: horizontal 40, vertical 0\n"
                "iio " +
                broken +
                ": accel_3d, location not given\n"
                "  cannot be used: " +
                broken +
                "/in_accel_scale is not a number: 'n/a'\n"
                "iio " +
                busy +
                ": accel_3d, location not given\n"
                "  mount matrix: 1, 0, 0; 0, 1, 0; 0, 0, 1 (none given, so the identity)\n"
                "  busy: its buffer is streaming to another program, which desktops do for "
                "automatic screen rotation; lock the screen's rotation to steer with it\n"
                "steering with: iio " +
                base +
                " (no hdaps sensor at /nonexistent/hdaps; in the base, where the display's sensor "
                "would move with the lid)\n"
                "rotation: 0, the machine's own frame: the screen's rotation is not known (there "
                "is no display); for a turned screen, give it with --rotate 90, 180 or 270\n"
                "reading: raw at 50 Hz, steered\n"
                "keys: none (uinput: TILTKEYS_INPUT is 'none'; XTest: TILTKEYS_INPUT is 'none')\n");
}

}  // namespace
