// The tilt in the frame of a turned screen (--rotate): the four rotations × the four poses,
// through the keys, the stick and the pointer; the level kept in the device's frame; the
// option; under auto, the Windows display's orientation read, and followed as it changes.
#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "app/Options.h"
#include "sensor/Frame.h"
#include "steering/Proportion.h"
#include "steering/Rotation.h"
#include "steering/Steering.h"
#include "tests/program_fixture.h"
#include "ui/win32/ScreenRotation.h"

namespace {

// The device's own poses, 30 counts each: the tilts that press Left, Right, Up and Down today.
constexpr Tilt kLeftEdgeDown{30, 0};
constexpr Tilt kRightEdgeDown{-30, 0};
constexpr Tilt kFarEdgeDown{0, 30};
constexpr Tilt kNearEdgeDown{0, -30};

// The one key that a tilt holds, untuned.
Key HeldKey(const Tilt& tilt) {
  std::vector<Key> down;
  for (const KeyEvent& event : DecideKeys(tilt)) {
    if (!event.Up) {
      down.push_back(event.Which);
    }
  }
  EXPECT_EQ(down.size(), 1u);
  return down.empty() ? Key::Space : down[0];
}

TEST(Rotation, EachQuarterTurnMapsEachPoseToThePicturesKeyStickAndPointer) {
  const struct {
    int QuarterTurns;
    Key Left, Right, Far, Near;  // what left, right, far and near edge down press
  } rows[] = {
      {0, Key::Left, Key::Right, Key::Up, Key::Down},
      {1, Key::Up, Key::Down, Key::Right, Key::Left},
      {2, Key::Right, Key::Left, Key::Down, Key::Up},
      {3, Key::Down, Key::Up, Key::Left, Key::Right},
  };
  Tuning tuning;
  const Response response(tuning);
  for (const auto& row : rows) {
    SCOPED_TRACE("r = " + std::to_string(row.QuarterTurns));
    const std::pair<Tilt, Key> poses[] = {
        {kLeftEdgeDown, row.Left},
        {kRightEdgeDown, row.Right},
        {kFarEdgeDown, row.Far},
        {kNearEdgeDown, row.Near},
    };
    for (const auto& [pose, key] : poses) {
      const Tilt turned = Rotated(pose, row.QuarterTurns);
      EXPECT_EQ(HeldKey(turned), key) << KeyName(key);
      // The stick and the pointer go the way of the key: left and up are negative.
      const StickPosition stick = StickOf(turned, response);
      const StickPosition expected = key == Key::Left    ? StickPosition{-5461, 0}
                                     : key == Key::Right ? StickPosition{5461, 0}
                                     : key == Key::Up    ? StickPosition{0, -5461}
                                                         : StickPosition{0, 5461};
      EXPECT_EQ(stick, expected) << KeyName(key);
      Tuning mouse;
      PointerMotion motion(mouse);
      const PointerMotion::Move move = motion.Next(turned);
      EXPECT_EQ((PointerMotion::Move{stick.X / 5461 * 8, stick.Y / 5461 * 8}), move)
          << KeyName(key) << ": 8 pixels a tick, 10 of 60 counts past the dead zone";
    }
  }
  EXPECT_EQ(Rotated({std::numeric_limits<std::int32_t>::min(), 7}, 2),
            (Tilt{std::numeric_limits<std::int32_t>::max(), -7}))
      << "negation saturates";
}

// A source that reads what it is told, and counts its levels.
class Told final : public TiltSource {
 public:
  bool Read(Tilt& tilt) override {
    if (!good) {
      return false;
    }
    tilt = told;
    return true;
  }
  void Level() override { ++levels; }

  Tilt told;
  bool good = true;
  int levels = 0;
};

// A program over a source told what to read, in `frame`, steering into `steered`.
Program ToldProgram(Told*& device, std::vector<Tilt>& steered, const Frame& frame) {
  return Program(
      [&device](std::chrono::milliseconds) {
        auto told = std::make_unique<Told>();
        device = told.get();
        return told;
      },
      [&steered] { return std::make_unique<RecordedOutput>(steered); }, frame);
}

TEST(Rotation, TheTickTurnsEachGoodReadingOnceAndLeavesTheLevelToTheDevice) {
  std::vector<Tilt> steered;
  Told* device = nullptr;
  Program program = ToldProgram(device, steered, {{}, 1});
  program.Start(std::chrono::milliseconds(50));
  device->told = kLeftEdgeDown;
  program.Tick();
  device->good = false;
  program.Tick();
  program.Tick();
  const std::vector<Tilt> expected = {kFarEdgeDown, kFarEdgeDown, kFarEdgeDown};
  EXPECT_EQ(steered, expected) << "the device's left edge down is the picture's far edge down; "
                                  "a failed read steers with the last tilt, not turned again";
  program.Level();
  EXPECT_EQ(device->levels, 1) << "the level is the device's, in its own frame";
  program.Stop();
}

TEST(Rotation, RotateTakesTheFourRightAnglesInDegrees) {
  const struct {
    const char* Value;
    int QuarterTurns;
  } cases[] = {{"0", 0}, {"90", 1}, {"180", 2}, {"270", 3}, {"auto", Options::kFollowScreen}};
  const Option* rotate = nullptr;
  for (const Option& option : OptionTable()) {
    rotate = std::string(option.Name) == "--rotate" ? &option : rotate;
  }
  ASSERT_NE(rotate, nullptr);
  EXPECT_TRUE(rotate->Takes(ProgramKind::Windows) && rotate->Takes(ProgramKind::Linux));
  for (const auto& c : cases) {
    Options options;
    ApplyOption(*rotate, c.Value, options);
    EXPECT_EQ(options.QuarterTurns, c.QuarterTurns) << c.Value;
  }
  EXPECT_EQ(Options{}.QuarterTurns, Options::kFollowScreen) << "auto is the default";
  EXPECT_TRUE(FrameOf(Options{}).FollowsScreen);
  EXPECT_EQ(FrameOf(Options{}).QuarterTurns, 0) << "until the display is read";
  for (const char* bad : {"45", "-90", "360", "90.0", "", "left", "Auto"}) {
    Options options;
    try {
      ApplyOption(*rotate, bad, options);
      ADD_FAILURE() << bad << " was taken";
    } catch (const UsageError& error) {
      EXPECT_EQ(
          std::string(error.what()),
          std::string("--rotate takes auto, or 0, 90, 180 or 270 degrees, not '") + bad + "'");
    }
  }
}

// A frame that follows the screen turns where it is told to, once for each change; a fixed one
// never does. Only a frame that changes a reading costs the tick its turning.
TEST(Rotation, OnlyAFrameThatFollowsTheScreenTurns) {
  Frame follows{{}, 0, true};
  EXPECT_FALSE(follows.Turns()) << "auto on an unturned display reads as it is";
  EXPECT_FALSE(follows.Turn(0));
  EXPECT_TRUE(follows.Turn(3));
  EXPECT_FALSE(follows.Turn(3)) << "the same rotation again changes nothing";
  EXPECT_TRUE(follows.Turns());
  EXPECT_EQ(follows.Applied(kLeftEdgeDown), kNearEdgeDown)
      << "r = 3: the left edge down is the picture's near edge down";
  EXPECT_TRUE(follows.Turn(4)) << "four quarter turns are none";
  EXPECT_EQ(follows.Applied(kLeftEdgeDown), kLeftEdgeDown);
  EXPECT_FALSE(follows.Turns());

  Frame fixed{{}, 1};
  EXPECT_FALSE(fixed.Turn(2)) << "--rotate 90 stays 90";
  EXPECT_EQ(fixed.QuarterTurns, 1);
  EXPECT_FALSE(Frame{}.Turns()) << "--rotate 0 turns nothing";
  EXPECT_TRUE((Frame{{true, false}}.Turns())) << "an inverted axis does";
}

TEST(Rotation, ATurnReleasesWhatTheOldFrameHeldAtOnceAndTheNextTickSteersInTheNew) {
  std::vector<Tilt> steered;
  Told* device = nullptr;
  Program program = ToldProgram(device, steered, {{}, 0, true});
  EXPECT_TRUE(program.FollowsScreen());
  program.ScreenTurned(1);  // before the window opens: nothing to turn
  program.Start(std::chrono::milliseconds(50));
  device->told = kLeftEdgeDown;
  program.ScreenTurned(1);  // the display as the window opens: nothing held yet
  EXPECT_TRUE(steered.empty()) << "no release before the first tick";
  program.Tick();
  program.ScreenTurned(1);  // a notice that changes nothing
  program.ScreenTurned(3);
  device->good = false;  // and the next read fails: the old frame's tilt is not steered again
  program.Tick();
  device->good = true;
  program.Tick();
  const std::vector<Tilt> expected = {kFarEdgeDown, {}, {}, kNearEdgeDown};
  EXPECT_EQ(steered, expected) << "Up; at the turn, level at once; a failed read, still level; "
                                  "then Down";
  program.Stop();
}

using RotationProgramTest = ProgramTest;

host::DisplayCall MonitorOf(const void* window) {
  return {"MonitorFromWindow", window, MONITOR_DEFAULTTONEAREST, {}, 0, true};
}
host::DisplayCall InfoOf() {
  return {"GetMonitorInfoW", host::TheMonitor(), 0, {}, 0, true};
}
host::DisplayCall SettingsOf(const std::wstring& device) {
  return {"EnumDisplaySettingsExW", nullptr, ENUM_CURRENT_SETTINGS, device, 0, true};
}

TEST_F(RotationProgramTest, WindowsReadsTheOrientationOfTheDisplayThatTheWindowIsOn) {
  const auto window = reinterpret_cast<HWND>(&appData);  // any handle: the stand-ins keep it
  const struct {
    DWORD Orientation;
    int QuarterTurns;
  } rows[] = {{DMDO_DEFAULT, 0}, {DMDO_90, 1}, {DMDO_180, 2}, {DMDO_270, 3}};
  for (const auto& row : rows) {
    host::ResetDisplays();
    host::SetDisplay({L"\\\\.\\DISPLAY2", row.Orientation});
    const widgetset::ScreenRotation read = win32::DisplayRotation(window);
    EXPECT_TRUE(read.Known);
    EXPECT_EQ(read.QuarterTurns, row.QuarterTurns) << row.Orientation;
    EXPECT_EQ(read.From, "the display \\\\.\\DISPLAY2");
    const std::vector<host::DisplayCall> calls = {MonitorOf(window), InfoOf(),
                                                  SettingsOf(L"\\\\.\\DISPLAY2")};
    EXPECT_EQ(host::DisplayCalls(), calls)
        << "the window's monitor, its device, the device's current settings";
  }

  const struct {
    host::Display Shown;
    const char* From;
    std::size_t Calls;
  } unknown[] = {
      {{L"\\\\.\\DISPLAY1", DMDO_90, true, false}, "Windows names no display for the window", 2},
      {{L"\\\\.\\DISPLAY1", DMDO_90, false, true},
       "the display \\\\.\\DISPLAY1 has no orientation",
       3},
  };
  for (const auto& c : unknown) {
    host::ResetDisplays();
    host::SetDisplay(c.Shown);
    const widgetset::ScreenRotation read = win32::DisplayRotation(window);
    EXPECT_FALSE(read.Known) << c.From;
    EXPECT_EQ(read.QuarterTurns, 0) << "unknown is the machine's own frame";
    EXPECT_EQ(read.From, c.From);
    EXPECT_EQ(host::DisplayCalls().size(), c.Calls) << c.From;
  }
}

// The Windows program with no option on a display in portrait (DMDO_90), turned to DMDO_270
// while it runs: the left edge down holds Up, then at the change every key goes up at once,
// and the next tick holds Down.
TEST_F(RotationProgramTest, TheWindowsProgramFollowsItsDisplayAndReleasesTheKeysAtAChange) {
  InstallShockMgr().SetTilt(0, 30);  // the left edge down
  host::SetDisplay({L"\\\\.\\DISPLAY1", DMDO_90});
  headless::ScheduleProbe(120, [] { host::SetDisplay({L"\\\\.\\DISPLAY1", DMDO_270}); });
  headless::Schedule(120, {headless::Input::DisplayChange});
  QuitAt(160);
  EXPECT_EQ(RunProgram(), 0);
  const std::vector<host::KeyEvent> expected = {
      KeyUp(VK_LEFT), KeyUp(VK_RIGHT), KeyDown(VK_UP),                    // 50
      KeyUp(VK_LEFT), KeyUp(VK_RIGHT), KeyDown(VK_UP),                    // 100
      KeyUp(VK_LEFT), KeyUp(VK_RIGHT), KeyUp(VK_UP),     KeyUp(VK_DOWN),  // 120, the change
      KeyUp(VK_LEFT), KeyUp(VK_RIGHT), KeyDown(VK_DOWN),                  // 150
      KeyUp(VK_LEFT), KeyUp(VK_RIGHT), KeyUp(VK_UP),     KeyUp(VK_DOWN),  // 160, Quit
  };
  EXPECT_EQ(host::KeyboardInput(), expected);
  const void* window = MainForm->Handle;
  const std::vector<host::DisplayCall> calls = {
      MonitorOf(window), InfoOf(), SettingsOf(L"\\\\.\\DISPLAY1"),  // as the window opens
      MonitorOf(window), InfoOf(), SettingsOf(L"\\\\.\\DISPLAY1"),  // at WM_DISPLAYCHANGE
  };
  EXPECT_EQ(host::DisplayCalls(), calls);
  EXPECT_TRUE(headless::ErrorBoxes().empty());
}

TEST_F(RotationProgramTest, AFixedRotationReadsNoDisplayAndIgnoresItsChanges) {
  const struct {
    const char* CommandLine;
    std::vector<host::KeyEvent> Tick;
  } cases[] = {
      {"--rotate 0", {KeyDown(VK_LEFT), KeyUp(VK_UP), KeyUp(VK_DOWN)}},
      {"--rotate 90", {KeyUp(VK_LEFT), KeyUp(VK_RIGHT), KeyDown(VK_UP)}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.CommandLine);
    headless::Reset();
    host::ResetDisplays();
    host::ClearKeyboardInput();
    InstallShockMgr().SetTilt(0, 30);
    host::SetDisplay({L"\\\\.\\DISPLAY1", DMDO_270});
    headless::Schedule(70, {headless::Input::DisplayChange});
    QuitAt(110);
    EXPECT_EQ(RunProgram(c.CommandLine), 0);
    std::vector<host::KeyEvent> expected = c.Tick;
    expected.insert(expected.end(), c.Tick.begin(), c.Tick.end());
    expected.insert(expected.end(),
                    {KeyUp(VK_LEFT), KeyUp(VK_RIGHT), KeyUp(VK_UP), KeyUp(VK_DOWN)});
    EXPECT_EQ(host::KeyboardInput(), expected)
        << "two ticks, the same, and nothing between; Quit's release";
    EXPECT_TRUE(host::DisplayCalls().empty());
  }
}

// A level taken in the machine's own frame stays where it was when the screen turns: the tilt
// from it is what turns.
TEST_F(RotationProgramTest, ALevelTakenBeforeATurnStaysInTheMachinesFrame) {
  SimulatedShockMgr& driver = InstallShockMgr();
  driver.SetTilt(0, 30);
  WindowsTick tick;
  tick.Level();
  tick();                 // level here: every key up
  driver.SetTilt(0, 60);  // 30 further towards the left edge
  tick.ScreenTurned(1);
  host::ClearKeyboardInput();
  tick();
  const std::vector<host::KeyEvent> up = {KeyUp(VK_LEFT), KeyUp(VK_RIGHT), KeyDown(VK_UP)};
  EXPECT_EQ(host::KeyboardInput(), up) << "30 from the level, turned: Up";
  driver.SetTilt(0, 30);
  host::ClearKeyboardInput();
  tick();
  const std::vector<host::KeyEvent> level = {KeyUp(VK_LEFT), KeyUp(VK_RIGHT), KeyUp(VK_UP),
                                             KeyUp(VK_DOWN)};
  EXPECT_EQ(host::KeyboardInput(), level) << "back where the level was taken";
}

}  // namespace
