// The system's accelerometer where the notebook's device is absent: when it is used at all,
// which sensor steers, the poses by name through to the keys, the rest point, the failure
// rules and the slow re-check of sensors that are not ready yet.
#include <cmath>
#include <limits>
#include <numbers>

#include "output/Keys.h"
#include "output/win32/KeybdEvent.h"
#include "sensor/win32/NotebookTilt.h"
#include "sensor/win32/SensorApiAccelerometer.h"
#include "tests/host_fixture.h"

namespace {

using host::SensorApiCall;
using host::SensorApiEvent;
using host::SimulatedSensor;
using sensorapi::Acceleration;
using sensorapi::SensorState;

// Lying flat, face up: gravity into the screen.
constexpr Acceleration kFlat{0, 0, -1};

// Tilted by `degrees` about the screen's Y axis (toward the right edge for positive degrees)
// or its X axis (toward the far edge), from flat.
Acceleration RightEdgeDown(double degrees) {
  // At 0 degrees this gives kFlat, and the length is 1 g at any angle, so these poses stay within
  // the accepted magnitudes. For 10 degrees, X = 0.174 and Z = -0.985.
  const double a = degrees * std::numbers::pi / 180;
  return {std::sin(a), 0, -std::cos(a)};
}
// The same turn on the other axis: Y takes the sine, so a negative angle lowers the near edge.
Acceleration FarEdgeDown(double degrees) {
  const double a = degrees * std::numbers::pi / 180;
  return {0, std::sin(a), -std::cos(a)};
}

constexpr std::chrono::milliseconds kPeriod{50};
// Dividing two durations gives a plain count, 1000 ms / 50 ms = 20, cut to a whole number. A
// period that does not divide the re-check evenly would shift the tick counts expected below.
constexpr int kTicksPerRecheck = SensorApiAccelerometer::kRecheck / kPeriod;  // a second

// The Windows program's sensor and keys, as it ticks them, with the tilt in sight.
struct Steered {
  // The sensors are looked at while this is constructed, so a test sets up the host before it
  // makes a Steered, and sees the closing calls only after its scope ends.
  NotebookTilt Source{kPeriod};
  KeyOutput<KeybdEventSink> Keys{Steering{}};
  // Kept from tick to tick and handed to Read again, so after a failed read it still holds the
  // last tilt.
  Tilt Now;

  void Level() { Source.Level(); }
};

class SensorApiAccelerometerTest : public HostTest {
 protected:
  // Sensors keep the order of these calls, and that place is the index in the logged events. The
  // returned pointer refers to the same object the host was given, so a test can change State,
  // Report or DataFails between ticks.
  std::shared_ptr<SimulatedSensor> AddSensor(SensorState state = SensorState::Ready,
                                             Acceleration report = kFlat) {
    auto sensor = std::make_shared<SimulatedSensor>();
    sensor->State = state;
    sensor->Report = report;
    sensors_.push_back(sensor);
    host::InstallSystemAccelerometers(sensors_);
    return sensor;
  }

  // The keys of one tick.
  // A fresh host for the next case of a table.
  void Reset() {
    // The counts of the next case start from zero. The Steered of the last case must be gone by
    // now, or its closing call would land in the new log.
    host::ResetDevices();
    host::ResetSensorApi();
    sensors_.clear();
  }

  // The log is cleared first, so the result holds the events of this tick alone. A held key is
  // sent down again on each tick, which is why equal tilts give equal vectors.
  static std::vector<host::KeyEvent> Tick(Steered& sensor) {
    host::ClearKeyboardInput();
    sensor.Source.Read(sensor.Now);
    sensor.Keys.Steer(sensor.Now);
    return host::KeyboardInput();
  }

  // Counts over all sensors together, since the last Reset or the start of the test.
  static int CallsOf(SensorApiCall kind) {
    int count = 0;
    for (const SensorApiEvent& event : host::SensorApiCalls()) {
      count += event.Call == kind ? 1 : 0;
    }
    return count;
  }

 private:
  std::vector<std::shared_ptr<SimulatedSensor>> sensors_;
};

// A level tick is not silent: it releases all four keys, and the vectors are compared in this
// order. When one axis steers, the held key takes the place of that axis's two releases: right
// edge down gives Right down, Up released, Down released.
const std::vector<host::KeyEvent> kLevel = {KeyUp(VK_LEFT), KeyUp(VK_RIGHT), KeyUp(VK_UP),
                                            KeyUp(VK_DOWN)};

TEST_F(SensorApiAccelerometerTest, WithTheDeviceTheSensorApiIsNeverTouched) {
  // The device is tilted to Left and Up while the sensor leans right, so the keys tell which of
  // the two steered.
  InstallShockMgr().SetTilt(30, 30);
  AddSensor(SensorState::Ready, RightEdgeDown(20));
  {
    // The inner scope ends the source before the logs are read, so that a sensor call made on
    // closing would show as well.
    Steered sensor;
    EXPECT_EQ(Tick(sensor), (std::vector<host::KeyEvent>{KeyDown(VK_LEFT), KeyDown(VK_UP)}));
  }
  EXPECT_TRUE(host::SensorApiCalls().empty());
  // One tick, one request: opening the device asks for no reading by itself.
  EXPECT_EQ(host::DeviceCallsOf<host::DeviceIoControlCall>().size(), 1u);
}

TEST_F(SensorApiAccelerometerTest, WithoutAnyUsableSensorItIsTheAbsentDeviceExactly) {
  const struct {
    const char* Name;
    std::vector<SensorState> States;
  } cases[] = {
      {"no sensor", {}},
      {"denied and in error", {SensorState::Unusable, SensorState::Unusable}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    Reset();
    for (SensorState state : c.States) {
      AddSensor(state);
    }
    {
      Steered sensor;
      // Counted while the source still lives, so this Close comes from opening and finding nothing
      // to wait for, not from the destructor.
      EXPECT_EQ(CallsOf(SensorApiCall::Close), 1) << "COM is ended again at open";
      for (int tick = 0; tick < 3 * kTicksPerRecheck; ++tick) {
        ASSERT_EQ(Tick(sensor), kLevel);
      }
    }
    // With no sensor to wait for, each tick goes to the device instead: 3 * 20 = 60 requests. A
    // sensor that is merely not ready yet causes none of these.
    EXPECT_EQ(host::DeviceCallsOf<host::DeviceIoControlCall>().size(), 3u * kTicksPerRecheck)
        << "one failing request a tick, as without any sensor";
    EXPECT_TRUE(host::DeviceCallsOf<host::CloseHandleCall>().empty());
    EXPECT_EQ(CallsOf(SensorApiCall::State), static_cast<int>(c.States.size()))
        << "an unusable sensor is not asked again";
    EXPECT_EQ(CallsOf(SensorApiCall::Read), 0);
    EXPECT_EQ(host::SensorApiCalls().front().Call, SensorApiCall::Open);
    EXPECT_EQ(host::SensorApiCalls().back().Call, SensorApiCall::Close);
    // Still one after the source is gone: its destruction must not close a second time.
    EXPECT_EQ(CallsOf(SensorApiCall::Close), 1);
  }
}

TEST_F(SensorApiAccelerometerTest, TheFirstReadySensorSteersWithOneReportATick) {
  // The order matters: an unusable and a waiting sensor stand before two ready ones, and the first
  // ready one, index 2, is to be chosen.
  AddSensor(SensorState::Unusable);
  AddSensor(SensorState::Initializing);
  AddSensor(SensorState::Ready);
  AddSensor(SensorState::Ready);
  {
    Steered sensor;
    Tick(sensor);
    Tick(sensor);
  }
  // The number is the sensor's index for State and Read, and 0 for Open and Close. Sensor 3 is not
  // asked at all, and the second tick reads without asking for the state again.
  EXPECT_EQ(host::SensorApiCalls(), (std::vector<SensorApiEvent>{{SensorApiCall::Open, 0},
                                                                 {SensorApiCall::State, 0},
                                                                 {SensorApiCall::State, 1},
                                                                 {SensorApiCall::State, 2},
                                                                 {SensorApiCall::Read, 2},
                                                                 {SensorApiCall::Read, 2},
                                                                 {SensorApiCall::Close, 0}}));
  EXPECT_TRUE(host::DeviceCallsOf<host::DeviceIoControlCall>().empty())
      << "no request to a device that is not there";
}

TEST_F(SensorApiAccelerometerTest, EachPoseHoldsItsKey) {
  const struct {
    const char* Pose;
    Acceleration Report;
    std::vector<host::KeyEvent> Keys;
  } poses[] = {
      {"flat", kFlat, kLevel},
      {"left edge down", RightEdgeDown(-10), {KeyDown(VK_LEFT), KeyUp(VK_UP), KeyUp(VK_DOWN)}},
      {"right edge down", RightEdgeDown(10), {KeyDown(VK_RIGHT), KeyUp(VK_UP), KeyUp(VK_DOWN)}},
      {"far edge down", FarEdgeDown(10), {KeyUp(VK_LEFT), KeyUp(VK_RIGHT), KeyDown(VK_UP)}},
      {"near edge down", FarEdgeDown(-10), {KeyUp(VK_LEFT), KeyUp(VK_RIGHT), KeyDown(VK_DOWN)}},
      {"within 5 degrees", RightEdgeDown(4.9), kLevel},
  };
  auto sensor = AddSensor();
  Steered accelerometer;
  ASSERT_EQ(Tick(accelerometer), kLevel);  // the rest point: flat
  // The poses run on one source, each measured from the same flat rest. The last one follows a
  // held Down, so it also shows that coming back within 5 degrees releases the key.
  for (const auto& pose : poses) {
    sensor->Report = pose.Report;
    EXPECT_EQ(Tick(accelerometer), pose.Keys) << pose.Pose;
  }
}

TEST_F(SensorApiAccelerometerTest, TheFirstGoodReportIsTheRestPoint) {
  auto sensor = AddSensor(SensorState::Ready, FarEdgeDown(30));
  sensor->DataFails = true;
  Steered accelerometer;
  EXPECT_EQ(Tick(accelerometer), kLevel);
  sensor->DataFails = false;
  EXPECT_EQ(Tick(accelerometer), kLevel) << "held at 30 degrees from the start: level";
  // The keys follow the difference from the rest, not the pose itself: 40 - 30 = 10 degrees holds
  // Up, and flat, 0 - 30 = -30, holds Down.
  sensor->Report = FarEdgeDown(40);
  EXPECT_EQ(Tick(accelerometer),
            (std::vector<host::KeyEvent>{KeyUp(VK_LEFT), KeyUp(VK_RIGHT), KeyDown(VK_UP)}));
  sensor->Report = kFlat;
  EXPECT_EQ(Tick(accelerometer),
            (std::vector<host::KeyEvent>{KeyUp(VK_LEFT), KeyUp(VK_RIGHT), KeyDown(VK_DOWN)}));
}

TEST_F(SensorApiAccelerometerTest, LevelMakesTheNextGoodReportTheRestPoint) {
  auto sensor = AddSensor(SensorState::Ready, kFlat);
  Steered accelerometer;
  Tick(accelerometer);
  sensor->Report = FarEdgeDown(30);
  EXPECT_EQ(Tick(accelerometer),
            (std::vector<host::KeyEvent>{KeyUp(VK_LEFT), KeyUp(VK_RIGHT), KeyDown(VK_UP)}));
  // Level only asks for a new rest. The next good report sets it, so the failing tick in between
  // changes nothing.
  accelerometer.Level();
  sensor->DataFails = true;
  EXPECT_EQ(Tick(accelerometer),
            (std::vector<host::KeyEvent>{KeyUp(VK_LEFT), KeyUp(VK_RIGHT), KeyDown(VK_UP)}))
      << "a failed report is no rest: the tilt holds";
  sensor->DataFails = false;
  EXPECT_EQ(Tick(accelerometer), kLevel) << "30 degrees is level now: Up released";
  sensor->Report = kFlat;
  EXPECT_EQ(Tick(accelerometer),
            (std::vector<host::KeyEvent>{KeyUp(VK_LEFT), KeyUp(VK_RIGHT), KeyDown(VK_DOWN)}))
      << "flat is 30 degrees back from the new rest";
  sensor->Report = FarEdgeDown(34);
  EXPECT_EQ(Tick(accelerometer), kLevel) << "4 degrees from the rest: inside the dead zone";
  sensor->Report = FarEdgeDown(36);
  EXPECT_EQ(Tick(accelerometer),
            (std::vector<host::KeyEvent>{KeyUp(VK_LEFT), KeyUp(VK_RIGHT), KeyDown(VK_UP)}))
      << "6 degrees: beyond it";
}

TEST_F(SensorApiAccelerometerTest, AFailedReportHoldsTheLastTilt) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double infinity = std::numeric_limits<double>::infinity();
  // The first case carries a good flat report, so using it despite the failure would release
  // Right. The magnitude is the vector's length: 0.174 g and 0.49 g fall short of 0.5, and the
  // root of 1.5 squared plus 1.4 squared is 2.05, over 2.
  const struct {
    const char* Failure;
    bool DataFails;
    std::optional<Acceleration> Report;
  } failures[] = {
      {"GetData fails", true, kFlat},
      {"a value is missing", false, std::nullopt},
      {"a value is not a number", false, Acceleration{0, nan, -1}},
      {"a value is infinite", false, Acceleration{infinity, 0, -1}},
      {"no direction at all", false, Acceleration{0, 0, 0}},
      // Readings that no machine in the hand gives: no reading either.
      {"the old value on one axis, 0 on the others", false, Acceleration{0.174, 0, 0}},
      {"under half a g", false, Acceleration{0, 0, -0.49}},
      {"over two g", false, Acceleration{0, 1.5, -1.4}},
      {"free fall", false, Acceleration{0.01, 0, -0.02}},
  };
  for (const auto& failure : failures) {
    SCOPED_TRACE(failure.Failure);
    Reset();
    auto sensor = AddSensor();
    Steered accelerometer;
    Tick(accelerometer);  // rest: flat
    sensor->Report = RightEdgeDown(10);
    const std::vector<host::KeyEvent> held = Tick(accelerometer);
    // Holding can be seen only from a tilt that differs from level, so the test stops here if
    // Right is not down first.
    ASSERT_EQ(held, (std::vector<host::KeyEvent>{KeyDown(VK_RIGHT), KeyUp(VK_UP), KeyUp(VK_DOWN)}));
    // The keys alone would miss a small change of the tilt, so the numbers are compared too.
    const std::int32_t horizontal = accelerometer.Now.Horizontal;
    const std::int32_t vertical = accelerometer.Now.Vertical;
    sensor->DataFails = failure.DataFails;
    sensor->Report = failure.Report;
    EXPECT_EQ(Tick(accelerometer), held);
    // A second failure in a row: the hold does not run out after one tick.
    EXPECT_EQ(Tick(accelerometer), held);
    EXPECT_EQ(accelerometer.Now.Horizontal, horizontal);
    EXPECT_EQ(accelerometer.Now.Vertical, vertical);
  }
}

TEST_F(SensorApiAccelerometerTest, AReportFromHalfAGToTwoSteers) {
  // The lengths are 0.51 g and 1.99 g, just inside the limits, at angles of 9.9 and 10.1 degrees.
  for (const Acceleration report : {Acceleration{0.087, 0, -0.5}, Acceleration{0.35, 0, -1.96}}) {
    Reset();
    auto sensor = AddSensor();
    Steered accelerometer;
    // This report must count as good too, exactly 0.5 g included. Were it dropped, the tilted
    // report below would become the rest and no key would go down.
    sensor->Report = Acceleration{0, 0, report.Z};  // rest: flat, at this magnitude
    Tick(accelerometer);
    sensor->Report = report;  // some 10° to the right
    EXPECT_EQ(Tick(accelerometer),
              (std::vector<host::KeyEvent>{KeyDown(VK_RIGHT), KeyUp(VK_UP), KeyUp(VK_DOWN)}))
        << report.Z << " g";
  }
}

TEST_F(SensorApiAccelerometerTest, ASensorNotReadyYetIsAskedAgainOnceASecondUntilItIs) {
  for (SensorState waiting : {SensorState::Initializing, SensorState::NoData}) {
    SCOPED_TRACE(static_cast<int>(waiting));
    Reset();
    // Tilted, so that a rest taken from this first report can be told from a flat one at the end
    // of the case.
    auto sensor = AddSensor(waiting, FarEdgeDown(10));
    Steered accelerometer;
    const int seconds = 3;
    for (int tick = 0; tick < seconds * kTicksPerRecheck; ++tick) {
      ASSERT_EQ(Tick(accelerometer), kLevel);
    }
    EXPECT_EQ(CallsOf(SensorApiCall::State), 1 + seconds) << "at open, then once a second";
    EXPECT_EQ(CallsOf(SensorApiCall::Read), 0);
    EXPECT_TRUE(host::DeviceCallsOf<host::DeviceIoControlCall>().empty());

    // The last look fell on the last of the 60 ticks, so the next is due a full 20 ticks later.
    // The tick that finds the sensor ready also reads it.
    sensor->State = SensorState::Ready;
    int ticks = 0;
    // The limit on the ticks ends the loop if the sensor is never found.
    while (CallsOf(SensorApiCall::Read) == 0 && ticks < kTicksPerRecheck) {
      Tick(accelerometer);
      ++ticks;
    }
    EXPECT_EQ(ticks, kTicksPerRecheck) << "found at the next look";
    EXPECT_EQ(CallsOf(SensorApiCall::Read), 1);
    sensor->Report = kFlat;  // the first report, far edge down, was the rest point
    EXPECT_EQ(Tick(accelerometer),
              (std::vector<host::KeyEvent>{KeyUp(VK_LEFT), KeyUp(VK_RIGHT), KeyDown(VK_DOWN)}));
    // Four looks while waiting and the one that found it make 5; the tick after that adds none.
    EXPECT_EQ(CallsOf(SensorApiCall::State), 2 + seconds) << "no look once chosen";
  }
}

}  // namespace
