// A HID sensor hub's accelerometer read through its buffer, on a umockdev testbed: its sysfs
// files as the kernel has them, and a FIFO for /dev/iio:deviceN into which the test pushes
// scans as the hub would. What is set at the start, each sample steered in a tick of its own,
// the buffer held by another program, a silent hub confirmed by one raw read at the deadline,
// and a buffer lost mid-run read raw from then on. Runs under umockdev-wrapper.
#include <fcntl.h>
#include <glib.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <umockdev.h>
#include <unistd.h>

#include <atomic>
#include <cmath>
#include <cstring>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "sensor/linux/Choice.h"
#include "sensor/linux/IioBuffer.h"
#include "tests/linux/run_loop.h"

namespace {

using linuxsensor::IioBufferTilt;
using linuxsensor::PolledTilt;
using std::chrono::milliseconds;

PolledTilt::Clock::time_point now;
PolledTilt::Clock::time_point Now() {
  return now;
}

// Thousandths of g, as the hub gives them, for a machine flat and with its left edge down 10°.
constexpr int kLevel[] = {0, 0, -1000};
constexpr int kLeft[] = {-174, 0, -985};

class Buffer : public ::testing::Test {
 protected:
  void SetUp() override {
    bed = umockdev_testbed_new();
    ASSERT_TRUE(umockdev_in_mock_environment()) << "run the tests under umockdev-wrapper";
    setenv("DBUS_SYSTEM_BUS_ADDRESS", "unix:path=/nonexistent/system_bus_socket", 1);
    gchar* dir = umockdev_testbed_get_root_dir(bed);
    root = dir;
    g_free(dir);
    gchar* hub =
        umockdev_testbed_add_device(bed, "hid", "0006:1209:7117.0001", nullptr, nullptr, nullptr);
    std::vector<std::pair<std::string, std::string>> attributes = {
        {"name", "accel_3d"},
        {"in_accel_scale", "0.009806650"},
        {"in_accel_offset", "0"},
        {"in_accel_sampling_frequency", "10.000000"},
        {"buffer/enable", "0"},
        {"buffer/length", "2"},
        {"trigger/current_trigger", ""},
        {"scan_elements/in_timestamp_en", "0"},
        {"scan_elements/in_timestamp_index", "3"},
        {"scan_elements/in_timestamp_type", "le:s64/64>>0"},
    };
    int index = 0;
    for (const char* axis : {"x", "y", "z"}) {
      const std::string prefix = std::string("in_accel_") + axis;
      attributes.emplace_back(prefix + "_raw", std::to_string(kLeft[index]));  // a count a mg
      attributes.emplace_back("scan_elements/" + prefix + "_en", "0");
      attributes.emplace_back("scan_elements/" + prefix + "_index", std::to_string(index));
      attributes.emplace_back("scan_elements/" + prefix + "_type", "le:s16/32>>0");
      ++index;
    }
    std::vector<gchar*> list;
    for (auto& [key, value] : attributes) {
      list.push_back(key.data());
      list.push_back(value.data());
    }
    list.push_back(nullptr);
    const gchar* none[] = {nullptr};
    gchar* path = umockdev_testbed_add_devicev(bed, "iio", "iio:device0", hub, list.data(),
                                               const_cast<gchar**>(none));
    folder = path;
    g_free(path);
    g_free(hub);
    char pattern[] = "/tmp/tiltkeys-buffer-XXXXXX";
    scratch = mkdtemp(pattern);
    device = scratch + "/iio:device0";
    ASSERT_EQ(mkfifo(device.c_str(), 0600), 0);
    hubEnd = open(device.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC);  // never blocks on a reader
    ASSERT_GE(hubEnd, 0);
    now = {};
  }
  void TearDown() override {
    tilt.reset();
    if (hubEnd >= 0) {
      close(hubEnd);
    }
    unlink(device.c_str());
    rmdir(scratch.c_str());
    g_object_unref(bed);
  }

  std::string File(const std::string& name) {
    std::ifstream file(root + folder + "/" + name);
    std::string text;
    std::getline(file, text);
    return text;
  }
  void Write(const std::string& name, const std::string& text) {
    std::ofstream(root + folder + "/" + name) << text << "\n";
  }
  // Every attribute that taking the buffer sets, as the testbed made it.
  void ExpectAsFound(const char* when) {
    for (const char* enabled :
         {"scan_elements/in_accel_x_en", "scan_elements/in_accel_y_en",
          "scan_elements/in_accel_z_en", "scan_elements/in_timestamp_en", "buffer/enable"}) {
      EXPECT_EQ(File(enabled), "0") << enabled << ", " << when;
    }
    EXPECT_EQ(File("buffer/length"), "2") << when;
    EXPECT_EQ(File("in_accel_sampling_frequency"), "10.000000") << when;
    EXPECT_EQ(File("trigger/current_trigger"), "") << when;
  }

  // The sensor through its buffer, started, each tick counted with its tilt.
  void Take() {
    auto sensor = std::make_unique<linuxsensor::IioTilt>(folder, std::nullopt);
    ASSERT_TRUE(sensor->Open());
    const auto layout = linuxsensor::ReadScanLayout(folder);
    ASSERT_TRUE(layout);
    tilt = std::make_unique<IioBufferTilt>(std::move(sensor), *layout, device, 50, Now);
    ASSERT_TRUE(tilt->Start());
    ASSERT_TRUE(tilt->Pace([this](const Tilt& steered) {
      ++ticks;
      held = steered;
    }));
  }

  // One scan as the hub's driver pushes it: 32 bits an axis, the next field's bytes above the
  // 16 that count, then the timestamp.
  void Push(const int (&milli)[3]) {
    unsigned char scan[24] = {};
    for (int axis = 0; axis < 3; ++axis) {
      const auto value = static_cast<std::uint16_t>(static_cast<std::int16_t>(milli[axis]));
      scan[4 * axis] = static_cast<unsigned char>(value);
      scan[4 * axis + 1] = static_cast<unsigned char>(value >> 8);
      scan[4 * axis + 2] = 0xA5;  // a neighbour's bytes
      scan[4 * axis + 3] = 0x5A;
    }
    ASSERT_EQ(write(hubEnd, scan, sizeof scan), static_cast<ssize_t>(sizeof scan));
  }

  // Runs the loop until the ticks reach `count`, for 5 s at most.
  bool LoopUntilTicks(int count) {
    return RunLoopUntil(
        *tilt, [&] { return ticks >= count; }, Now);
  }
  void Settle() { Turn(*tilt, 50, Now); }

  UMockdevTestbed* bed = nullptr;
  std::string root;
  std::string folder;
  std::string scratch;
  std::string device;
  int hubEnd = -1;
  std::unique_ptr<IioBufferTilt> tilt;
  Tilt held{7, 7};
  int ticks = 0;
};

TEST_F(Buffer, AFreeHubsBufferIsTakenAndEachSampleIsSteeredInATickOfItsOwn) {
  const linuxsensor::BufferFacts facts = linuxsensor::FindBufferFacts(folder, nullptr);
  EXPECT_TRUE(facts.HidHub && facts.HasBuffer && !facts.Enabled && facts.Writable &&
              !facts.ProxyOnBus);
  Take();
  for (const char* enabled :
       {"scan_elements/in_accel_x_en", "scan_elements/in_accel_y_en", "scan_elements/in_accel_z_en",
        "scan_elements/in_timestamp_en", "buffer/enable"}) {
    EXPECT_EQ(File(enabled), "1") << enabled;
  }
  EXPECT_EQ(File("buffer/length"), "128") << "room left for iio-sensor-proxy's";
  EXPECT_EQ(File("in_accel_sampling_frequency"), "50");
  EXPECT_EQ(File("trigger/current_trigger"), "accel_3d-dev0");

  Push(kLevel);  // the rest point
  ASSERT_TRUE(LoopUntilTicks(1));
  EXPECT_EQ(held, (Tilt{}));
  Push(kLeft);
  ASSERT_TRUE(LoopUntilTicks(2));
  EXPECT_EQ(held.Horizontal, 40) << "10 degrees, in quarter degrees, from the sample's 16 bits";
  EXPECT_EQ(held.Vertical, 0);
  Push(kLevel);
  Push(kLeft);  // two at once: each decided
  ASSERT_TRUE(LoopUntilTicks(4));
  Settle();
  EXPECT_EQ(ticks, 4) << "a tick a sample, and none without one";
  EXPECT_EQ(held.Horizontal, 40);
  EXPECT_FALSE(tilt->Lost());
  tilt.reset();
  EXPECT_EQ(File("buffer/enable"), "0") << "given back at the end";
  ExpectAsFound("at the end");
}

// With --pulse the window's timer ticks, and each tick's Read takes what came since the last,
// each sample through the filter, the last one steering; silent, the deadline is the tick's.
TEST_F(Buffer, UnpacedEachReadTakesWhatCameSinceTheLast) {
  auto sensor = std::make_unique<linuxsensor::IioTilt>(folder, std::nullopt);
  ASSERT_TRUE(sensor->Open());
  tilt = std::make_unique<IioBufferTilt>(std::move(sensor), *linuxsensor::ReadScanLayout(folder),
                                         device, 50, Now);
  ASSERT_TRUE(tilt->Start());
  Tilt read{7, 7};
  EXPECT_FALSE(tilt->Read(read)) << "nothing yet";
  Push(kLevel);
  Push(kLeft);
  ASSERT_TRUE(tilt->Read(read));
  EXPECT_EQ(read.Horizontal, 40) << "the rest, then the left edge down: the last steers";
  EXPECT_FALSE(tilt->Read(read)) << "nothing new";
  now += PolledTilt::kStale;  // silent: a raw read is asked; the last sample stands meanwhile
  EXPECT_FALSE(tilt->Read(read));
  for (int i = 0; i < 5000 && !tilt->Read(read); ++i) {
    std::this_thread::sleep_for(milliseconds(1));
  }
  EXPECT_EQ(read.Horizontal, 40) << "confirmed by the raw files";
  EXPECT_EQ(tilt->Deadline(), PolledTilt::Clock::time_point::max()) << "unpaced: no loop to wake";
}

// Where the device cannot be opened (another program holds it), nothing of what was set for the
// buffer stays set.
TEST_F(Buffer, AStartThatFailsLeavesEveryAttributeAsItWas) {
  ASSERT_EQ(unlink(device.c_str()), 0);
  auto sensor = std::make_unique<linuxsensor::IioTilt>(folder, std::nullopt);
  IioBufferTilt buffered(std::move(sensor), *linuxsensor::ReadScanLayout(folder), device, 50);
  EXPECT_FALSE(buffered.Start());
  ExpectAsFound("after a failed start");
  ASSERT_EQ(mkfifo(device.c_str(), 0600), 0);
}

TEST_F(Buffer, ABufferThatAnotherProgramHoldsIsLeftToIt) {
  Write("buffer/enable", "1");
  const linuxsensor::BufferFacts facts = linuxsensor::FindBufferFacts(folder, nullptr);
  EXPECT_TRUE(facts.Enabled);
  EXPECT_EQ(linuxsensor::WhyRaw(facts), "the buffer is held by another program");
  auto sensor = std::make_unique<linuxsensor::IioTilt>(folder, std::nullopt);
  IioBufferTilt buffered(std::move(sensor), *linuxsensor::ReadScanLayout(folder), device, 50);
  EXPECT_FALSE(buffered.Start());
  EXPECT_EQ(File("scan_elements/in_accel_x_en"), "0") << "nothing of it touched";
  EXPECT_EQ(File("buffer/enable"), "1");
}

TEST_F(Buffer, AnI2cChipsBufferIsNeverTaken) {
  // An accelerometer with a buffer of its own, under an I2C bus, not a HID sensor hub: its raw
  // reads would fail while its buffer streams.
  gchar* bus =
      umockdev_testbed_add_device(bed, "i2c", "i2c-BOSC0200:00", nullptr, nullptr, nullptr);
  const gchar* attributes[] = {"name",
                               "bmc150_accel",
                               "in_accel_scale",
                               "0.009582",
                               "in_accel_x_raw",
                               "0",
                               "in_accel_y_raw",
                               "0",
                               "in_accel_z_raw",
                               "-1024",
                               "scan_elements/in_accel_x_en",
                               "0",
                               "scan_elements/in_accel_y_en",
                               "0",
                               "scan_elements/in_accel_z_en",
                               "0",
                               "buffer/enable",
                               "0",
                               "trigger/current_trigger",
                               "",
                               nullptr};
  const gchar* none[] = {nullptr};
  gchar* chip = umockdev_testbed_add_devicev(
      bed, "iio", "iio:device1", bus, const_cast<gchar**>(attributes), const_cast<gchar**>(none));
  const linuxsensor::BufferFacts facts = linuxsensor::FindBufferFacts(chip, nullptr);
  EXPECT_TRUE(facts.HasBuffer);
  EXPECT_FALSE(facts.HidHub);
  EXPECT_EQ(linuxsensor::HowRead({"iio", chip, ""}, {}),
            "raw at 50 Hz, its buffer is left alone: only a HID sensor hub's leaves raw reads "
            "working");
  EXPECT_EQ(linuxsensor::HowRead({"iio", folder, ""}, {}), "buffer at 50 Hz") << "the hub's";
  g_free(chip);
  g_free(bus);
}

TEST_F(Buffer, ASilentHubsLastSampleStandsOnceARawReadConfirmsIt) {
  Take();
  Push(kLevel);
  Push(kLeft);
  ASSERT_TRUE(LoopUntilTicks(2));
  ASSERT_EQ(held.Horizontal, 40);
  // Still, as a hub with a change sensitivity is: no sample for 250 ms. The raw files hold the
  // left pose too.
  now += PolledTilt::kStale;
  ASSERT_TRUE(LoopUntilTicks(3)) << "the deadline asks a raw read, whose reading is steered";
  EXPECT_EQ(held.Horizontal, 40) << "the last sample stands: Left is held on";
  EXPECT_FALSE(tilt->Lost());
  // Silent again, and now the raw read gives 0, 0, 0, as a hub that has stalled does.
  for (const char* axis : {"x", "y", "z"}) {
    Write(std::string("in_accel_") + axis + "_raw", "0");
  }
  now += PolledTilt::kStale;
  ASSERT_TRUE(LoopUntilTicks(4));
  EXPECT_EQ(held, (Tilt{})) << "no reading: level, Left released";
  Push(kLeft);  // samples again
  ASSERT_TRUE(LoopUntilTicks(5));
  EXPECT_EQ(held.Horizontal, 40);
  Settle();
  EXPECT_EQ(ticks, 5) << "no tick without a sample, an answer or a deadline";
}

// A hub with a change sensitivity that is still when the program starts sends nothing: the
// first deadline's raw read gives the rest point, not the first move.
TEST_F(Buffer, AHubStillAtTheStartIsReadRawForItsRestPoint) {
  Take();
  now += PolledTilt::kStale;
  ASSERT_TRUE(LoopUntilTicks(2)) << "the deadline, then the raw read's answer";
  EXPECT_EQ(held, (Tilt{})) << "level at the deadline, and at the rest the raw read gave";
  Push(kLevel);  // the first sample: 10 degrees from where it rested
  ASSERT_TRUE(LoopUntilTicks(3));
  EXPECT_EQ(held.Horizontal, -40) << "the right edge down from the rest, not a new rest";
}

// The raw read that confirms a silent hub blocks for seconds on a hub that has stalled; the
// sensor can go meanwhile (an unplug, the program's end) at once, and the read that returns
// afterwards touches nothing of it (ASan would see it).
std::atomic<bool> readBlocks{false};
std::atomic<int> blockedReads{0};
ssize_t BlockingRead(int fd, void* buffer, size_t size, off_t offset) {
  if (readBlocks) {
    ++blockedReads;
    while (readBlocks) {
      std::this_thread::sleep_for(milliseconds(1));
    }
  }
  return pread(fd, buffer, size, offset);
}

TEST_F(Buffer, ASensorGoesAtOnceWhileItsConfirmingReadIsBlocked) {
  auto sensor = std::make_unique<linuxsensor::IioTilt>(folder, std::nullopt, BlockingRead);
  ASSERT_TRUE(sensor->Open());
  tilt = std::make_unique<IioBufferTilt>(std::move(sensor), *linuxsensor::ReadScanLayout(folder),
                                         device, 50, Now);
  ASSERT_TRUE(tilt->Start());
  ASSERT_TRUE(tilt->Pace([this](const Tilt& steered) {
    ++ticks;
    held = steered;
  }));
  Push(kLeft);
  ASSERT_TRUE(LoopUntilTicks(1));
  readBlocks = true;
  now += PolledTilt::kStale;  // silent: the raw read is asked, and blocks
  ASSERT_TRUE(RunLoopUntil(
      *tilt, [] { return blockedReads > 0; }, Now));
  const auto before = std::chrono::steady_clock::now();
  tilt.reset();
  EXPECT_LT(std::chrono::steady_clock::now() - before, milliseconds(100)) << "gone at once";
  EXPECT_EQ(File("buffer/enable"), "0");
  readBlocks = false;  // the read returns, with its sensor gone
  std::this_thread::sleep_for(milliseconds(50));
  EXPECT_EQ(ticks, 1) << "the last sample stood meanwhile; no tick from the read that returned";
}

TEST_F(Buffer, ABufferTurnedOffMidRunIsReadRawFromThenOn) {
  Take();
  Push(kLevel);
  Push(kLeft);
  ASSERT_TRUE(LoopUntilTicks(2));
  Write("buffer/enable", "0");  // as iio-sensor-proxy does when it cannot have it
  now += PolledTilt::kStale;
  Settle();
  EXPECT_TRUE(tilt->Lost()) << "given up at the deadline";
  // The raw reader's first reading, from the same rest point: Left still.
  ASSERT_TRUE(LoopUntilTicks(3));
  EXPECT_EQ(held.Horizontal, 40);
  std::ofstream(root + folder + "/in_accel_x_raw") << "0\n";  // level again, read raw
  ASSERT_TRUE(LoopUntilTicks(ticks + 1));
  for (int i = 0; i < 100 && held.Horizontal != 0; ++i) {
    LoopUntilTicks(ticks + 1);
  }
  EXPECT_EQ(held, (Tilt{})) << "Left released by a raw reading";
}

TEST_F(Buffer, ABufferThatFailsIsReadRawAtOnce) {
  Take();
  Push(kLevel);
  ASSERT_TRUE(LoopUntilTicks(1));
  close(hubEnd);  // the device's end hangs up, as an unplugged one's does
  hubEnd = -1;
  EXPECT_TRUE(RunLoopUntil(
      *tilt, [&] { return tilt->Lost(); }, Now));
  EXPECT_EQ(File("buffer/enable"), "0");
}

}  // namespace
