// The steering tick: the decision as a table, the events as the system receives them, and
// sequences of ticks through the simulated device.
#include "steering/Steering.h"

#include <cmath>
#include <vector>

#include "output/win32/KeybdEvent.h"
#include "tests/host_fixture.h"

namespace {

// The second member of KeyEvent is its release flag, so a press carries false and a release true.
// The tables below spell their events with this helper and its counterpart.
constexpr KeyEvent Down(Key key) {
  return {key, false};
}
constexpr KeyEvent Up(Key key) {
  return {key, true};
}

// Copies just the events between begin() and end(), so a comparison with an expected vector checks
// their number and order as well as their contents. It passes no tuning, so the default dead zone
// of 20 applies.
std::vector<KeyEvent> Decide(std::int32_t horizontal, std::int32_t vertical) {
  const TickKeys keys = DecideKeys({horizontal, vertical});
  return {keys.begin(), keys.end()};
}

// One tilt on both axes with the exact list of events it must give, horizontal axis first.
struct DecisionRow {
  std::int32_t Horizontal;
  std::int32_t Vertical;
  std::vector<KeyEvent> Events;
};

// Nine rows pair each sign of one axis with each sign of the other; the tenth sits one count
// beyond the dead zone on both. A tilted axis sends its press alone, while a level axis sends
// releases for both of its keys, so a tick holds two events (30, 30) up to four (0, 0).
TEST(DecideKeys, WholeDecisionTable) {
  const DecisionRow rows[] = {
      {30, 30, {Down(Key::Left), Down(Key::Up)}},
      {30, 0, {Down(Key::Left), Up(Key::Up), Up(Key::Down)}},
      {30, -30, {Down(Key::Left), Down(Key::Down)}},
      {0, 30, {Up(Key::Left), Up(Key::Right), Down(Key::Up)}},
      {0, 0, {Up(Key::Left), Up(Key::Right), Up(Key::Up), Up(Key::Down)}},
      {0, -30, {Up(Key::Left), Up(Key::Right), Down(Key::Down)}},
      {-30, 30, {Down(Key::Right), Down(Key::Up)}},
      {-30, 0, {Down(Key::Right), Up(Key::Up), Up(Key::Down)}},
      {-30, -30, {Down(Key::Right), Down(Key::Down)}},
      {21, -21, {Down(Key::Left), Down(Key::Down)}},
  };
  for (const DecisionRow& row : rows) {
    EXPECT_EQ(Decide(row.Horizontal, row.Vertical), row.Events)
        << "horizontal " << row.Horizontal << ", vertical " << row.Vertical;
  }
}

// The same value is tried on each axis in turn. The two lists hold only the events of the axis
// under test; the loop adds those of the level axis.
struct AxisEdge {
  std::int32_t Value;
  std::vector<KeyEvent> Horizontal;
  std::vector<KeyEvent> Vertical;
};

// The dead zone's edges and the extremes a reading can give, each axis on its own with the
// other axis level.
TEST(DecideKeys, DeadZoneEdgesAndExtremes) {
  const std::vector<KeyEvent> levelH = {Up(Key::Left), Up(Key::Right)};
  const std::vector<KeyEvent> levelV = {Up(Key::Up), Up(Key::Down)};
  // The edge itself is still level: 20 releases and 21 presses, and likewise on the negative side.
  // The last row is -33408, below the 16-bit range, so the decision must work on the full 32-bit
  // value.
  const AxisEdge edges[] = {
      {32767 - 640, {Down(Key::Left)}, {Down(Key::Up)}},
      {21, {Down(Key::Left)}, {Down(Key::Up)}},
      {20, levelH, levelV},
      {0, levelH, levelV},
      {-20, levelH, levelV},
      {-21, {Down(Key::Right)}, {Down(Key::Down)}},
      {-32768 - 640, {Down(Key::Right)}, {Down(Key::Down)}},
  };
  for (const AxisEdge& edge : edges) {
    // Horizontal events come first in a tick, so the level vertical releases go after the ones
    // under test here, and the level horizontal releases go before them in the second half.
    std::vector<KeyEvent> horizontalOnly = edge.Horizontal;
    horizontalOnly.insert(horizontalOnly.end(), levelV.begin(), levelV.end());
    EXPECT_EQ(Decide(edge.Value, 0), horizontalOnly) << "horizontal " << edge.Value;

    std::vector<KeyEvent> verticalOnly = levelH;
    verticalOnly.insert(verticalOnly.end(), edge.Vertical.begin(), edge.Vertical.end());
    EXPECT_EQ(Decide(0, edge.Value), verticalOnly) << "vertical " << edge.Value;
  }
}

// What the view lights: the keys that the last decision holds, a bit each (left 1, right 2,
// up 4, down 8), untuned from the tilt alone, tuned from what each axis keeps.
TEST(Steering, HeldKeysAreWhatTheLastDecisionHolds) {
  Steering untuned;
  struct Step {
    Tilt At;
    std::uint8_t Held;
  };
  for (const Step& step :
       {Step{{30, 0}, 1}, Step{{-30, 21}, 2 | 4}, Step{{20, -20}, 0}, Step{{0, -21}, 8}}) {
    untuned.Decide(step.At);
    EXPECT_EQ(untuned.Held(step.At), step.Held) << step.At.Horizontal << ", " << step.At.Vertical;
  }

  Tuning sticky;
  sticky.Hysteresis = 5;
  Steering held(sticky);
  // One Steering runs through the steps, so their order matters. 21 presses, 16 is kept because it
  // is beyond 20 - 5 = 15, and 15 releases; the same 16 then gives 0, since no key is held any
  // more.
  for (const Step& step : {Step{{21, 0}, 1}, Step{{16, 0}, 1}, Step{{15, 0}, 0}, Step{{16, 0}, 0},
                           Step{{0, -30}, 8}}) {
    held.Decide(step.At);
    EXPECT_EQ(held.Held(step.At), step.Held) << "hysteresis 5, " << step.At.Horizontal;
  }

  Tuning pulsed;
  pulsed.Pulse = true;  // full at 80: at 50, down on about five ticks of eight
  Steering pulse(pulsed);
  int down = 0;
  for (int tick = 0; tick < 80; ++tick) {
    const TickKeys keys = pulse.Decide({50, 0});
    bool pressed = false;
    for (const KeyEvent& event : keys) {
      pressed = pressed || (event.Which == Key::Left && !event.Up);
    }
    // The mask has to follow the pulse: 1 on a tick that presses Left, 0 on a tick between
    // presses, though the tilt stays at 50.
    EXPECT_EQ(pulse.Held({50, 0}), pressed ? 1 : 0) << "tick " << tick;
    down += pressed ? 1 : 0;
  }
  EXPECT_GT(down, 30);
  EXPECT_LT(down, 80);
}

using SteeringTickTest = HostTest;

TEST_F(SteeringTickTest, SendsEachEventAsOneKeyboardCall) {
  KeybdEventSink().Send(DecideKeys({30, 0}));
  EXPECT_EQ(host::KeyboardInput(), (std::vector<host::KeyEvent>{
                                       {VK_LEFT, 0, 0, 0},
                                       {VK_UP, 0, KEYEVENTF_KEYUP, 0},
                                       {VK_DOWN, 0, KEYEVENTF_KEYUP, 0},
                                   }));
}

TEST_F(SteeringTickTest, ReadsOnceThenSteersFromTheFreshValues) {
  auto& driver = InstallShockMgr();
  WindowsTick tick;
  // The device's first value is the vertical axis and the second the horizontal: 40 gives Left and
  // -25 gives Down.
  driver.SetTilt(-25, 40);
  tick();
  EXPECT_EQ(driver.Requests(), 1);
  EXPECT_EQ(host::KeyboardInput(),
            (std::vector<host::KeyEvent>{KeyDown(VK_LEFT), KeyDown(VK_DOWN)}));
}

// Horizontal events only, for sequences where the vertical axis stays level.
std::vector<host::KeyEvent> TickHorizontally(WindowsTick& tick, SimulatedShockMgr& driver,
                                             std::int32_t horizontal) {
  host::ClearKeyboardInput();
  driver.SetTilt(0, horizontal);
  tick();
  std::vector<host::KeyEvent> events = host::KeyboardInput();
  // A level vertical axis ends the tick with two releases, checked here so that callers compare
  // horizontal events alone. With fewer than two events the whole list is compared, since end() -
  // 2 would step before its start.
  EXPECT_EQ(
      events.size() >= 2 ? std::vector<host::KeyEvent>(events.end() - 2, events.end()) : events,
      (std::vector<host::KeyEvent>{KeyUp(VK_UP), KeyUp(VK_DOWN)}));
  events.resize(events.size() - 2);
  return events;
}

TEST_F(SteeringTickTest, KeepsNoStateBetweenTicks) {
  auto& driver = InstallShockMgr();
  WindowsTick tick;
  using Events = std::vector<host::KeyEvent>;
  EXPECT_EQ(TickHorizontally(tick, driver, 30), Events{KeyDown(VK_LEFT)});
  EXPECT_EQ(TickHorizontally(tick, driver, 30), Events{KeyDown(VK_LEFT)})
      << "a held tilt repeats its key-down, with no key-up between";
  EXPECT_EQ(TickHorizontally(tick, driver, -30), Events{KeyDown(VK_RIGHT)})
      << "crossing straight over releases nothing";
  EXPECT_EQ(TickHorizontally(tick, driver, 0), (Events{KeyUp(VK_LEFT), KeyUp(VK_RIGHT)}));
  EXPECT_EQ(TickHorizontally(tick, driver, 0), (Events{KeyUp(VK_LEFT), KeyUp(VK_RIGHT)}))
      << "level releases both keys every tick, down or not";
}

TEST_F(SteeringTickTest, FailedReadRepeatsTheLastGoodTilt) {
  auto& driver = InstallShockMgr();
  WindowsTick tick;
  TickHorizontally(tick, driver, 30);
  driver.SetFailing(true);
  // The level tilt set by this call does not get through, so the reading of 30 from the tick
  // before decides again and presses Left.
  EXPECT_EQ(TickHorizontally(tick, driver, 0), std::vector<host::KeyEvent>{KeyDown(VK_LEFT)});
}

// A driver that fails on: the last good tilt for the four ticks up to 250 ms, then level ticks,
// until a good reading steers again; a short reply counts as a failed one.
TEST_F(SteeringTickTest, WithoutAGoodReadingFor250msTheTicksAreLevel) {
  for (const bool shortReplies : {false, true}) {
    auto& driver = InstallShockMgr();
    WindowsTick tick;
    TickHorizontally(tick, driver, 30);
    if (shortReplies) {
      driver.SetReplyLength(4);
    } else {
      driver.SetFailing(true);
    }
    for (int failed = 1; failed <= 4; ++failed) {
      EXPECT_EQ(TickHorizontally(tick, driver, 0), std::vector<host::KeyEvent>{KeyDown(VK_LEFT)})
          << failed * 50 << " ms without a good reading, short replies " << shortReplies;
    }
    for (int failed = 5; failed <= 7; ++failed) {
      EXPECT_EQ(TickHorizontally(tick, driver, 30),
                (std::vector<host::KeyEvent>{KeyUp(VK_LEFT), KeyUp(VK_RIGHT)}))
          << failed * 50 << " ms: level";
    }
    driver.SetFailing(false);
    driver.SetReplyLength(36);
    EXPECT_EQ(TickHorizontally(tick, driver, -30), std::vector<host::KeyEvent>{KeyDown(VK_RIGHT)})
        << "a good reading steers again";
  }
}

TEST_F(SteeringTickTest, WithoutADeviceEveryTickReleasesAllFourKeys) {
  // No device is installed here, and the tilt then counts as level on both axes: four releases a
  // tick, eight after two.
  WindowsTick tick;
  for (int n = 0; n < 2; ++n) {
    tick();
  }
  const std::vector<host::KeyEvent> release = {KeyUp(VK_LEFT), KeyUp(VK_RIGHT), KeyUp(VK_UP),
                                               KeyUp(VK_DOWN)};
  std::vector<host::KeyEvent> twice = release;
  twice.insert(twice.end(), release.begin(), release.end());
  EXPECT_EQ(host::KeyboardInput(), twice);
}

}  // namespace

namespace {

// A sensor that resolves fractions of a count: a key presses where the tilt passes the edge by
// any fraction and releases where it is back inside, untuned (the arrows' constants), tuned,
// and with a hysteresis, whose edge is a fraction as well.
TEST(FineTilt, AKeyPressesAFractionPastTheEdgeAndReleasesBackInside) {
  const auto fine = [](double counts) {
    return Tilt::OfFine(static_cast<std::int64_t>(std::lround(counts * Tilt::kFine)), 0);
  };
  Tuning wide;
  wide.DeadZone = 30;
  wide.Keys = KeySet{Key::A, Key::D, Key::W, Key::S};
  Tuning sticky;
  sticky.Hysteresis = 4;
  const struct {
    const char* What;
    Tuning Tuned;
    double Edge;      // where a key presses
    double Released;  // where a held key is let go
  } runs[] = {{"untuned", {}, 20, 20},
              {"--dead-zone 30", wide, 30, 30},
              {"--hysteresis 4", sticky, 20, 16}};
  for (const auto& run : runs) {
    Steering steering(run.Tuned, true);
    const auto holds = [&](double counts, int side) {
      steering.Decide(fine(counts * side));
      return steering.Held(fine(counts * side)) == (side > 0 ? 1 : 2);
    };
    for (int side : {1, -1}) {
      EXPECT_FALSE(holds(run.Edge, side)) << run.What << ": on the edge";
      EXPECT_TRUE(holds(run.Edge + 1.0 / 256, side)) << run.What << ": a fine unit past it";
      EXPECT_TRUE(holds(run.Released + 1.0 / 256, side)) << run.What << ": still held";
      EXPECT_FALSE(holds(run.Released, side)) << run.What << ": back inside";
      EXPECT_FALSE(holds(run.Edge - 0.3, side)) << run.What;
    }
  }
  Steering untuned;  // the arrows' constants, as the Windows program decides
  EXPECT_EQ(untuned.Decide(fine(20.004)).Events[0], Down(Key::Left));
  EXPECT_EQ(untuned.Decide(fine(20.0)).Events[0], Up(Key::Left));
  EXPECT_EQ(untuned.Decide(fine(-20.004)).Events[0], Down(Key::Right));
}

}  // namespace
