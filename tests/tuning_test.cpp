// Tuning for a game: the options as parsed, the decision with other keys and dead zones,
// proportional steering with --pulse, and scan codes on the key events.
#include <cstdlib>
#include <set>
#include <string>
#include <vector>

#include "app/Options.h"
#include "output/win32/KeybdEvent.h"
#include "steering/Steering.h"
#include "tests/host_fixture.h"

namespace {

// The options as either program parses them, checked together.
Options Parse(std::vector<std::string> args) {
  // Takes the place of the program's name, which is why the loop starts at 1.
  args.insert(args.begin(), "tiltkeys");
  Options options;
  for (std::size_t at = 1; at < args.size(); ++at) {
    std::string value;
    // FindOption fills value from either spelling, "--keys=wasd" or "--keys wasd". In the second
    // it also moves at onto the value, which would otherwise come round as an option of its own.
    const Option* option = FindOption(args, at, value);
    // Both an unknown name and an option that is an action rather than a setting end here. Names
    // are matched with their case, so --Pulse is unknown.
    if (option == nullptr || !option->IsSetting()) {
      throw UsageError("not a steering option: " + args[at]);
    }
    ApplyOption(*option, value, options);
  }
  // Only after the last option, because some rules join two of them: --full-tilt needs --pulse and
  // must lie beyond the dead zone, whichever was given first.
  CheckOptions(options);
  return options;
}

// What Windows calls a key, and the key it calls so.
int Vk(Key key) {
  return VirtualKeyOf(key).Code;
}
// The reverse of Vk, found by trying each key. It relies on the keys being numbered from 0 to
// kKeyCount - 1 without a gap.
Key KeyOfVk(BYTE virtualKey) {
  for (int key = 0; key < kKeyCount; ++key) {
    if (Vk(static_cast<Key>(key)) == virtualKey) {
      return static_cast<Key>(key);
    }
  }
  // BYTE is a character type and would print as a character; int{} prints the number.
  ADD_FAILURE() << "no key has the virtual-key code " << int{virtualKey};
  // A function must return something; the failure is already recorded, and the test goes on to its
  // other keys.
  return Key::Space;
}

// A decided event as the Windows program sends it: its virtual-key code, up or down.
struct ArrowKeyEvent {
  // The Windows code rather than the Key, so the expected rows can be written with VK_ names and
  // letters.
  int VirtualKey;
  bool KeyUp;

  // Compares both fields, and lets EXPECT_EQ compare whole vectors of events.
  bool operator==(const ArrowKeyEvent&) const = default;
};

TEST(Tuning, ParseEveryOptionAndItsSpellings) {
  const Options none = Parse({});
  EXPECT_EQ(Vk(none.Tuned.Keys.Left), VK_LEFT);
  EXPECT_EQ(Vk(none.Tuned.Keys.Down), VK_DOWN);
  EXPECT_EQ(none.Tuned.DeadZone, 20);
  EXPECT_FALSE(none.Tuned.Pulse);
  EXPECT_FALSE(none.ScanCodes);
  // No full tilt was given, so it is 4 times the dead zone: 4 * 20 = 80.
  EXPECT_EQ(none.Tuned.FullTiltOrDefault(), 80);

  EXPECT_EQ(none.Tuned.Hysteresis, 0);
  EXPECT_EQ(Parse({"--hysteresis", "5"}).Tuned.Hysteresis, 5);
  // As wide as the dead zone is still accepted; one count more is refused, as the test of bad
  // options shows.
  EXPECT_EQ(Parse({"--dead-zone=8", "--hysteresis=8"}).Tuned.Hysteresis, 8);

  const KeySet wasd = Parse({"--keys", "wasd"}).Tuned.Keys;
  // A set lists its keys as left, right, up, down, so wasd comes out as A, D, W, S.
  EXPECT_EQ((std::vector<int>{Vk(wasd.Left), Vk(wasd.Right), Vk(wasd.Up), Vk(wasd.Down)}),
            (std::vector<int>{'A', 'D', 'W', 'S'}));
  // Key names are found whatever their case. The four codes are those of the numeric keypad's 4,
  // 6, 8 and 2.
  const KeySet named = Parse({"--keys=KP4,kp6,Kp8,kp2"}).Tuned.Keys;
  EXPECT_EQ((std::vector<int>{Vk(named.Left), Vk(named.Right), Vk(named.Up), Vk(named.Down)}),
            (std::vector<int>{0x64, 0x66, 0x68, 0x62}));
  // Arrows, a named key and a digit may be mixed in one set.
  const KeySet mixed = Parse({"--keys", "left,right,space,0"}).Tuned.Keys;
  EXPECT_EQ(Vk(mixed.Up), 0x20);
  EXPECT_EQ(Vk(mixed.Down), '0');
  EXPECT_EQ(Vk(Parse({"--keys", "arrows"}).Tuned.Keys.Up), VK_UP);
  // Neither case nor blanks around the commas matter, and four names spelled out give the same set
  // as the short name.
  for (const char* spelled : {"WASD", "Wasd", "a, d, w, s", "A,D, W ,s"}) {
    EXPECT_EQ(Parse({"--keys", spelled}).Tuned.Keys, wasd) << spelled;
  }
  // A default KeySet is the arrows.
  EXPECT_EQ(Parse({"--keys", "Arrows"}).Tuned.Keys, KeySet{});

  const Options tuned = Parse({"--dead-zone=40", "--pulse", "--scan-codes"});
  EXPECT_EQ(tuned.Tuned.DeadZone, 40);
  EXPECT_TRUE(tuned.Tuned.Pulse);
  EXPECT_TRUE(tuned.ScanCodes);
  EXPECT_EQ(tuned.Tuned.FullTiltOrDefault(), 160) << "4 times the dead zone";
  // A full tilt that is given replaces the derived 80.
  EXPECT_EQ(Parse({"--pulse", "--full-tilt", "100"}).Tuned.FullTiltOrDefault(), 100);
  // Zero is a valid dead zone: any tilt other than 0 then presses.
  EXPECT_EQ(Parse({"--dead-zone", "0"}).Tuned.DeadZone, 0);
}

// The rows cover missing values, bad names, numbers out of range, and options that are fine alone
// but not together. The limits are tight: a full tilt of 20 is refused at a dead zone of 20, since
// it must lie beyond it. The second mount matrix has two equal rows, which makes its determinant
// 0.
TEST(Tuning, EveryBadOptionIsAUsageErrorThatNamesIt) {
  const struct {
    std::vector<std::string> Args;
    // A part of the message, looked for anywhere in it, so a row can pin down just the words that
    // matter to it.
    const char* Says;
  } cases[] = {
      {{"--keys"}, "--keys needs a set of keys"},
      {{"--keys", "ijkl"}, "--keys takes arrows, wasd or four key names"},
      {{"--keys", "a,d,w"}, "--keys takes arrows, wasd or four key names"},
      {{"--keys", "a,d,w,s,x"}, "--keys takes arrows, wasd or four key names"},
      {{"--keys", "a,d,,s"}, "no key is named ''"},
      {{"--keys", "a,d,w,f13"}, "no key is named 'f13'"},
      {{"--keys", "a,d,a,s"}, "'a' is given twice"},
      {{"--dead-zone"}, "--dead-zone needs a number of counts"},
      {{"--dead-zone", "wide"}, "--dead-zone takes a whole number of counts from 0 to 32767"},
      {{"--dead-zone", "-1"}, "not '-1'"},
      {{"--dead-zone", "12.5"}, "not '12.5'"},
      {{"--dead-zone", "32768"}, "not '32768'"},
      {{"--dead-zone="}, "not ''"},
      {{"--pulse", "--full-tilt", "0"}, "--full-tilt takes a whole number of counts from 1"},
      {{"--full-tilt", "90"}, "--full-tilt is for --pulse"},
      {{"--pulse", "--full-tilt", "20"}, "--full-tilt 20 is not beyond the dead zone, 20"},
      {{"--pulse", "--dead-zone", "50", "--full-tilt", "40"}, "is not beyond the dead zone, 50"},
      {{"--Pulse"}, "not a steering option: --Pulse"},
      {{"--hysteresis", "-1"}, "--hysteresis takes a whole number of counts from 0"},
      {{"--hysteresis", "21"}, "--hysteresis 21 is wider than the dead zone, 20"},
      {{"--dead-zone", "4", "--hysteresis=5"}, "--hysteresis 5 is wider than the dead zone, 4"},
      {{"--keys", "W, A"},
       "--keys takes arrows, wasd or four key names, left,right,up,down; not 'W, A'"},
      {{"--mount-matrix", "0, 0, 0; 0, 0, 0; 0, 0, 0"}, "is singular (its determinant is 0)"},
      {{"--mount-matrix", "1, 0, 0; 0, -1, 0; 1, 0, 0"}, "is singular (its determinant is 0)"},
  };
  for (const auto& c : cases) {
    // Stays empty if Parse throws nothing; no expected text is found in it then, so an option
    // wrongly accepted fails too.
    std::string said;
    try {
      Parse(c.Args);
    } catch (const UsageError& error) {
      said = error.what();
    }
    EXPECT_NE(said.find(c.Says), std::string::npos)
        << "'" << c.Args.front() << "...' said: '" << said << "'";
  }
}

// Goes over the events that the tick holds, in order, so a comparison checks their number and
// order as well.
std::vector<ArrowKeyEvent> Events(const TickKeys& keys) {
  std::vector<ArrowKeyEvent> events;
  for (const KeyEvent& event : keys) {
    events.push_back({Vk(event.Which), event.Up});
  }
  return events;
}

// The edge itself is still level for every dead zone: 60 releases and 61 presses at 60, and 0
// releases and 1 presses at 0. Each level axis gives two key-ups, left before right and up before
// down.
TEST(DecideKeys, OtherKeysAndDeadZonesKeepTheDecisionsShape) {
  Tuning wasd;
  wasd.Keys = {Key::A, Key::D, Key::W, Key::S};
  Tuning wide;
  wide.DeadZone = 60;
  Tuning none;
  none.DeadZone = 0;
  const struct {
    const Tuning* Options;
    std::int32_t Horizontal, Vertical;
    std::vector<ArrowKeyEvent> Events;
  } rows[] = {
      {&wasd, 30, -30, {{'A', false}, {'S', false}}},
      {&wasd, -21, 21, {{'D', false}, {'W', false}}},
      {&wasd, 20, 0, {{'A', true}, {'D', true}, {'W', true}, {'S', true}}},
      {&wide, 60, -60, {{VK_LEFT, true}, {VK_RIGHT, true}, {VK_UP, true}, {VK_DOWN, true}}},
      {&wide, 61, -61, {{VK_LEFT, false}, {VK_DOWN, false}}},
      {&wide, 30, -30, {{VK_LEFT, true}, {VK_RIGHT, true}, {VK_UP, true}, {VK_DOWN, true}}},
      {&none, 0, 0, {{VK_LEFT, true}, {VK_RIGHT, true}, {VK_UP, true}, {VK_DOWN, true}}},
      {&none, 1, -1, {{VK_LEFT, false}, {VK_DOWN, false}}},
  };
  for (const auto& row : rows) {
    EXPECT_EQ(Events(DecideKeys({row.Horizontal, row.Vertical}, *row.Options)), row.Events)
        << row.Horizontal << ", " << row.Vertical << ", dead zone " << row.Options->DeadZone;
    // A new Steering for each row, so no row depends on the one before.
    Steering steering(*row.Options);
    EXPECT_EQ(Events(steering.Decide({row.Horizontal, row.Vertical})), row.Events)
        << "the program's steering decides the same";
  }
}

// A fullTilt of 0 means none was given, and FullTiltOrDefault then derives it: Pulsing(40) is full
// at 160.
Tuning Pulsing(std::int32_t deadZone = 20, std::int32_t fullTilt = 0) {
  Tuning options;
  options.DeadZone = deadZone;
  options.Pulse = true;
  options.FullTilt = fullTilt;
  return options;
}

// The keys of each axis that are down after each tick, following the events.
struct Held {
  // All up before the first event.
  bool Left = false, Right = false, Up = false, Down = false;

  // A key without an event keeps its state, as it does in Windows. This is what shows a key left
  // down when a tick sends only the other one's press.
  void Apply(const TickKeys& keys) {
    for (const KeyEvent& event : keys) {
      // Anything that is not Left, Right or Up counts as Down, so this follows the arrow keys
      // only.
      bool* key = event.Which == Key::Left    ? &Left
                  : event.Which == Key::Right ? &Right
                  : event.Which == Key::Up    ? &Up
                                              : &Down;
      *key = !event.Up;
    }
  }
};

TEST(Pulse, TheShareOfDownTicksGrowsLinearlyWithTheTiltAndIsSpreadEvenly) {
  const struct {
    std::int32_t DeadZone, FullTilt, Tilt;
  } cases[] = {
      {20, 0, 21},  {20, 0, 30},  {20, 0, 40},   {20, 0, 53},   {20, 0, 79},
      {20, 0, -40}, {20, 0, -67}, {20, 100, 25}, {20, 100, 99}, {5, 0, 7},
      {40, 0, 41},  {40, 0, 120}, {20, 0, 80},   {20, 0, 5000}, {20, 0, -80},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE("dead zone " + std::to_string(c.DeadZone) + ", full tilt " +
                 std::to_string(c.FullTilt) + ", tilt " + std::to_string(c.Tilt));
    const Tuning options = Pulsing(c.DeadZone, c.FullTilt);
    Steering steering(options);
    const double full = options.FullTiltOrDefault();
    // The presses expected in 100 ticks. At tilt 30 of 80 that is 37.5, so 37 or 38 pass; at 5000
    // the share is capped at 1, which gives 100.
    const double target = 100 * std::min(1.0, std::abs(c.Tilt) / full);
    // A positive horizontal tilt is Left, a negative one Right.
    const int key = c.Tilt > 0 ? VK_LEFT : VK_RIGHT;
    int downs = 0;
    int longestRun = 0;
    int run = 0;
    for (int tick = 0; tick < 100; ++tick) {
      const TickKeys keys = steering.Decide({c.Tilt, 0});
      // Three events are one press and the two key-ups of the level vertical axis; a released
      // horizontal axis makes it four.
      const bool down = keys.Count == 3 && Events(keys)[0] == ArrowKeyEvent{key, false};
      if (!down) {
        ASSERT_EQ(Events(keys),
                  (std::vector<ArrowKeyEvent>{
                      {VK_LEFT, true}, {VK_RIGHT, true}, {VK_UP, true}, {VK_DOWN, true}}))
            << "a tick between presses releases the axis, tick " << tick;
      }
      if (tick == 0) {
        // Even at a share as small as 21 / 80 the key responds at once, instead of waiting until
        // enough has built up.
        EXPECT_TRUE(down) << "the first tick beyond the dead zone presses";
      }
      downs += down ? 1 : 0;
      // Counts presses in a row and starts over at each released tick.
      run = down ? run + 1 : 0;
      longestRun = std::max(longestRun, run);
    }
    EXPECT_NEAR(downs, target, 1.0);
    // At a share of exactly one half, tilt 40 of 80, presses and releases must alternate.
    if (target <= 50) {
      EXPECT_LE(longestRun, 1) << "evenly spread: no two presses in a row below half";
    }
  }
}

// The steering is made without releasing the other side first, and Held keeps a key down until its
// key-up arrives. A crossing that sent the new press alone would therefore show both keys down
// here.
TEST(Pulse, BothKeysOfAnAxisAreNeverDownTogether) {
  Steering steering(Pulsing());
  Held held;
  // A fixed seed, so that a failing tick comes back on the next run with the same library.
  std::srand(7);
  std::int32_t horizontal = 0;
  std::int32_t vertical = 0;
  for (int tick = 0; tick < 2000; ++tick) {
    // Wander, and now and then jump straight to the other side at full tilt.
    if (tick % 50 == 0) {
      // Both jumps go beyond the full tilt of 80, where the key is down on every tick, so a
      // crossing meets a key that is held rather than one between two pulses.
      horizontal = horizontal > 0 ? -100 : 100;
      vertical = vertical > 0 ? -90 : 90;
    } else {
      // A step from -15 to 15 counts, small enough to linger around the edge of the dead zone.
      horizontal += std::rand() % 31 - 15;
      vertical += std::rand() % 31 - 15;
    }
    held.Apply(steering.Decide({horizontal, vertical}));
    ASSERT_FALSE(held.Left && held.Right) << "tick " << tick << ", horizontal " << horizontal;
    ASSERT_FALSE(held.Up && held.Down) << "tick " << tick << ", vertical " << vertical;
  }
}

// A full share presses on every tick and a tilt in the dead zone on none, so the pulsing leaves no
// trace in either. No row goes straight from one side to the other; each change of side passes
// through the dead zone.
TEST(Pulse, AtFullTiltAndInTheDeadZoneTheEventsAreThoseWithoutIt) {
  Steering pulsing(Pulsing());
  // The values include both edges, 80 for the full tilt and 20 for the dead zone, and the ends of
  // the 16-bit range.
  const std::int32_t tilts[][2] = {{80, 0},    {80, 0},    {200, -80}, {0, -80},   {-20, 20},
                                   {-81, 300}, {-81, 300}, {5, 5},     {32767, 0}, {0, -32768}};
  for (const auto& tilt : tilts) {
    EXPECT_EQ(Events(pulsing.Decide({tilt[0], tilt[1]})), Events(DecideKeys({tilt[0], tilt[1]})))
        << tilt[0] << ", " << tilt[1];
  }
}

TEST(Pulse, ACurveShapesTheShareOfDownTicksAndCurveOneIsTheStraightShare) {
  const struct {
    const char* Curve;
    std::int32_t Tilt;
    // The share in the row's remark times 400, rounded: 0.512 * 400 is 205 and 0.963 * 400 is 385.
    int Downs;  // of 400 ticks
  } cases[] = {
      {"2.0", 40, 100},      // (40 / 80)² = 1/4
      {"2.0", -60, 225},     // (60 / 80)² = 9/16
      {"0.5", 20 + 1, 205},  // √(21 / 80) = 0.512
      {"0.5", 5, 0},         // within the dead zone
      {"3.0", 79, 385},      // (79 / 80)³ = 0.963
      {"5.0", 80, 400},      // the full tilt
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string("--curve ") + c.Curve + ", tilt " + std::to_string(c.Tilt));
    // Goes through Parse because the curve is given here as the text of the option.
    Steering steering(Parse({"--pulse", "--curve", c.Curve}).Tuned);
    int downs = 0;
    for (int tick = 0; tick < 400; ++tick) {
      const TickKeys keys = steering.Decide({0, c.Tilt});
      // The tilt is vertical, so the key-ups of Left and Right come first and the press is the
      // third event. With the axis released there are four events, and the count alone settles it.
      const bool down = keys.Count == 3 && !keys.Events[2].Up;
      downs += down ? 1 : 0;
      // Leaves out the row in the dead zone, which must not press at all.
      if (tick == 0 && c.Downs > 0) {
        EXPECT_TRUE(down) << "the first tick beyond the dead zone presses";
      }
    }
    // Where the presses fall within the 400 ticks may shift the count by one.
    EXPECT_NEAR(downs, c.Downs, 1);
  }
  // Both objects run on through all the tilts, so whatever share is left over from one tilt
  // carries into the next in both, and has to match there too.
  Steering straight(Parse({"--pulse", "--curve", "1.0"}).Tuned);
  Steering plain(Pulsing());
  // The second axis gets the opposite tilt, so both signs and both axes are compared in each step,
  // in and out of the dead zone.
  for (std::int32_t tilt = -100; tilt <= 100; tilt += 3) {
    for (int tick = 0; tick < 20; ++tick) {
      ASSERT_EQ(Events(straight.Decide({tilt, -tilt})), Events(plain.Decide({tilt, -tilt})))
          << "tilt " << tilt << ", tick " << tick;
    }
  }
}

// An axis left out is not the same as a level one: a level axis sends two key-ups on each tick,
// one left out sends nothing, so keys the player presses by hand are not let go.
TEST(Axes, TheAxisLeftOutSendsNoKeyEventAtAllHeldOrPulsed) {
  using Sent = std::vector<ArrowKeyEvent>;
  const Sent horizontalLevel = {{VK_LEFT, true}, {VK_RIGHT, true}};
  const Sent verticalLevel = {{VK_UP, true}, {VK_DOWN, true}};
  const struct {
    std::vector<std::string> Options;
    // Puts the other key's release before a press. The pulsed row at -80 asks for it too and still
    // expects the press alone.
    bool ReleaseOtherSideFirst;
    std::int32_t Horizontal, Vertical;
    Sent Events;
  } cases[] = {
      {{"--axes", "horizontal"}, false, 50, 50, {{VK_LEFT, false}}},
      {{"--axes", "horizontal"}, false, 0, -80, horizontalLevel},
      {{"--axes", "horizontal"}, true, -50, 50, {{VK_LEFT, true}, {VK_RIGHT, false}}},
      {{"--axes", "horizontal", "--hysteresis", "5"}, false, 0, 80, horizontalLevel},
      {{"--axes", "horizontal", "--pulse"}, false, 80, 80, {{VK_LEFT, false}}},
      {{"--axes", "horizontal", "--pulse"}, false, 0, 80, horizontalLevel},
      {{"--axes", "vertical"}, false, 50, 50, {{VK_UP, false}}},
      {{"--axes", "vertical"}, false, -80, 0, verticalLevel},
      {{"--axes", "vertical", "--keys", "wasd"}, false, 80, -30, {{'S', false}}},
      {{"--axes", "vertical", "--pulse"}, true, 80, -80, {{VK_DOWN, false}}},
      {{"--axes", "both"}, false, 50, 0, {{VK_LEFT, false}, {VK_UP, true}, {VK_DOWN, true}}},
  };
  for (const auto& c : cases) {
    // The second argument is the axis in every row, which makes it a fitting label.
    SCOPED_TRACE(c.Options[1] + " at " + std::to_string(c.Horizontal) + ", " +
                 std::to_string(c.Vertical));
    const Tuning tuned = Parse(c.Options).Tuned;
    Steering steering(tuned, c.ReleaseOtherSideFirst);
    // Repeated because pulse and hysteresis keep state: an axis left out must stay silent on later
    // ticks as well. The pulsed rows tilt by 80, the full tilt, so that every tick presses.
    for (int tick = 0; tick < 3; ++tick) {
      EXPECT_EQ(Events(steering.Decide({c.Horizontal, c.Vertical})), c.Events) << "tick " << tick;
    }
    // DecideKeys sees a single tilt and no past, so it can be compared only where neither pulse
    // nor hysteresis is on.
    if (!tuned.Pulse && tuned.Hysteresis == 0) {
      EXPECT_EQ(Events(DecideKeys({c.Horizontal, c.Vertical}, tuned, c.ReleaseOtherSideFirst)),
                c.Events)
          << "the decision alone decides the same";
    }
  }
}

// The dead zone stays at its default of 20, so the edge for letting go is 20 - hysteresis.
Tuning WithHysteresis(std::int32_t hysteresis, bool pulse = false) {
  Tuning options;
  options.Hysteresis = hysteresis;
  options.Pulse = pulse;
  return options;
}

// The same tilt gives different results depending on what is held: 16 keeps Left after 21, while
// 19 after a release at 15 does not press it again. On the other side, -20 holds after -21 but not
// after -15.
TEST(Hysteresis, AHeldKeyStaysUntilTheTiltIsBackHCountsInsideTheEdgeOnBothSidesOfBothAxes) {
  // Dead zone 20, hysteresis 5: pressed beyond 20, kept beyond 15, released at 15.
  const struct {
    std::int32_t Tilt;
    int Held;  // 1: the positive side's key (Left, Up) down; -1: the negative side's; 0: none
  } steps[] = {
      {20, 0},   {21, 1},   {16, 1},   {15, 0},  {19, 0},  {21, 1},   {18, 1}, {10, 0},
      {-21, -1}, {-20, -1}, {-16, -1}, {-15, 0}, {-20, 0}, {-21, -1}, {0, 0},
  };
  for (const bool vertical : {false, true}) {
    SCOPED_TRACE(vertical ? "vertical" : "horizontal");
    // New for each axis, so the second pass does not begin with what the first one held.
    Steering steering(WithHysteresis(5));
    Held held;
    for (const auto& step : steps) {
      held.Apply(vertical ? steering.Decide({0, step.Tilt}) : steering.Decide({step.Tilt, 0}));
      const bool positive = vertical ? held.Up : held.Left;
      const bool negative = vertical ? held.Down : held.Right;
      EXPECT_EQ(positive, step.Held == 1) << "tilt " << step.Tilt;
      EXPECT_EQ(negative, step.Held == -1) << "tilt " << step.Tilt;
      // The other axis is level throughout and must not be touched by this one's hold.
      EXPECT_FALSE(vertical ? held.Left || held.Right : held.Up || held.Down) << "the other axis";
    }
  }
}

// Every reading in the list falls on the other side of the edge from the one before, 22 and 21
// beyond it, 20 and 19 not, so the plain key changes at all nine. With 3 counts of hysteresis it
// would be let go only at 17, which the noise never reaches.
TEST(Hysteresis, NoiseAtTheEdgeNoLongerStuttersAndZeroIsTheDecisionWithoutIt) {
  // A tilt resting at the edge with a count or two of noise: without hysteresis the key
  // presses and releases; with 3 counts of it, it stays down.
  const std::int32_t noisy[] = {22, 20, 21, 19, 22, 20, 21, 19, 21};
  Steering plain;
  Steering steady(WithHysteresis(3));
  int plainChanges = 0;
  int steadyChanges = 0;
  Held plainHeld;
  Held steadyHeld;
  for (std::int32_t tilt : noisy) {
    const bool plainBefore = plainHeld.Left;
    const bool steadyBefore = steadyHeld.Left;
    plainHeld.Apply(plain.Decide({tilt, 0}));
    steadyHeld.Apply(steady.Decide({tilt, 0}));
    // A bool adds as 0 or 1, so this counts the ticks on which the key changed.
    plainChanges += plainHeld.Left != plainBefore;
    steadyChanges += steadyHeld.Left != steadyBefore;
  }
  EXPECT_EQ(plainChanges, 9);
  EXPECT_EQ(steadyChanges, 1) << "pressed once, and held";

  // --hysteresis 0 is the decision without it, tick for tick.
  Steering zero(WithHysteresis(0));
  std::srand(11);
  for (int tick = 0; tick < 500; ++tick) {
    // From -40 to 40, so that ticks land in the dead zone and on both sides of it.
    const std::int32_t h = std::rand() % 81 - 40;
    const std::int32_t v = std::rand() % 81 - 40;
    // zero remembers its last tick and DecideKeys does not; equal events over 500 random tilts
    // show that with 0 the memory has no effect.
    ASSERT_EQ(Events(zero.Decide({h, v})), Events(DecideKeys({h, v}))) << h << ", " << v;
  }
}

TEST(Hysteresis, WithPulseTheSideIsDecidedWithIt) {
  // Full tilt 80: at 18, inside the edge but within the hysteresis of 5, the side stays and
  // the key goes on pulsing; at 15 it is released for good.
  Steering steering(WithHysteresis(5, true));
  Held held;
  // Puts the steering on the Left side; 18 alone is within the dead zone and would never start a
  // press.
  held.Apply(steering.Decide({40, 0}));
  EXPECT_TRUE(held.Left) << "the first tick on a side presses";
  int down = 0;
  for (int tick = 0; tick < 80; ++tick) {
    held.Apply(steering.Decide({18, 0}));
    // The share follows the tilt itself, not its distance from the edge: 18 / 80 of 80 ticks.
    down += held.Left;
    EXPECT_FALSE(held.Right);
  }
  EXPECT_EQ(down, 18) << "18 of 80 ticks, as at 18 counts of 80";
  for (int tick = 0; tick < 10; ++tick) {
    held.Apply(steering.Decide({15, 0}));
    EXPECT_FALSE(held.Left) << "back 5 counts inside the edge, tick " << tick;
  }
  Steering without(Pulsing());
  // Starts the record anew with all keys up, since it goes on with another Steering.
  held = {};
  // The events are dropped on purpose: the tick only puts this steering on the Left side, so that
  // the next ones start as above but without hysteresis.
  without.Decide({40, 0});
  for (int tick = 0; tick < 10; ++tick) {
    held.Apply(without.Decide({18, 0}));
    EXPECT_FALSE(held.Left) << "without hysteresis 18 is inside the dead zone";
  }
}

// Each press comes after the key-up of its opposite, whether that key was down or not. A level
// axis keeps its usual two key-ups, as in the row 5, -21, where only the vertical axis presses.
TEST(ReleaseOtherSideFirst, ACrossingInOneTickReleasesTheOtherKeyBeforeThePress) {
  Tuning options;
  const struct {
    std::int32_t Horizontal, Vertical;
    std::vector<ArrowKeyEvent> Events;
  } rows[] = {
      {30, 40, {{VK_RIGHT, true}, {VK_LEFT, false}, {VK_DOWN, true}, {VK_UP, false}}},
      {-30, -40, {{VK_LEFT, true}, {VK_RIGHT, false}, {VK_UP, true}, {VK_DOWN, false}}},
      {5, -21, {{VK_LEFT, true}, {VK_RIGHT, true}, {VK_UP, true}, {VK_DOWN, false}}},
      {20, -20, {{VK_LEFT, true}, {VK_RIGHT, true}, {VK_UP, true}, {VK_DOWN, true}}},
  };
  Steering steering(options, true);
  for (const auto& row : rows) {
    EXPECT_EQ(Events(steering.Decide({row.Horizontal, row.Vertical})), row.Events)
        << row.Horizontal << ", " << row.Vertical;
  }
  // Straight across, +40 to -40 and back, within single ticks: never both keys of an axis,
  // with hysteresis too (18 keeps Left, then -21 presses Right).
  options.Hysteresis = 5;
  // Lets go at 15 instead of 20, so a key may still be held from further back when the crossing
  // comes.
  Steering steady(options, true);
  Held held;
  Held steadyHeld;
  // The vertical axis gets the opposite sign, so both axes cross within the same tick and in
  // opposite directions.
  for (std::int32_t tilt : {40, -40, 40, 25, -25, -40, 21, 18, -21}) {
    held.Apply(steering.Decide({tilt, -tilt}));
    steadyHeld.Apply(steady.Decide({tilt, -tilt}));
    for (const Held& keys : {held, steadyHeld}) {
      EXPECT_FALSE(keys.Left && keys.Right) << tilt;
      EXPECT_FALSE(keys.Up && keys.Down) << tilt;
    }
  }
  // The last tilt is -21, so the vertical axis is at 21: Right and Up are down, and their
  // opposites were released.
  EXPECT_TRUE(steadyHeld.Right && steadyHeld.Up);
  // Without it, as the Windows program always has: the press alone.
  EXPECT_EQ(Events(Steering().Decide({-30, 0})),
            (std::vector<ArrowKeyEvent>{{VK_RIGHT, false}, {VK_UP, true}, {VK_DOWN, true}}));
}

// Adds nothing to HostTest but a name of its own for these tests.
class ScanCodesTest : public HostTest {};

// The arrows and the keypad's digits share their scan codes: VK_LEFT and keypad 4 are both 0x4B.
// Only the extended flag tells them apart, which is why both groups are in the table.
TEST_F(ScanCodesTest, EachKeyCarriesItsScanCodeAndTheExtendedFlagWhereItHasThePrefix) {
  const struct {
    BYTE Key;
    BYTE ScanCode;
    bool Extended;
  } keys[] = {
      {VK_LEFT, 0x4B, true}, {VK_RIGHT, 0x4D, true}, {VK_UP, 0x48, true}, {VK_DOWN, 0x50, true},
      {'W', 0x11, false},    {'A', 0x1E, false},     {'S', 0x1F, false},  {'D', 0x20, false},
      {0x64, 0x4B, false},   {0x66, 0x4D, false},    {0x68, 0x48, false}, {0x62, 0x50, false},
      {0x20, 0x39, false},   {'1', 0x02, false},     {'0', 0x0B, false},  {'Z', 0x2C, false},
  };
  for (const auto& k : keys) {
    // The sinks append to one recorded stream, so it is emptied before each send to compare just
    // that one.
    host::ClearKeyboardInput();
    const Key key = KeyOfVk(k.Key);
    TickKeys tick;
    // A tick built by hand, a press and a release of one key, without any steering; Count has to
    // grow with each event stored.
    tick.Events[tick.Count++] = {key, false};
    tick.Events[tick.Count++] = {key, true};
    KeybdEventSink(true).Send(tick);
    // The same flag is expected on the press and on the release, which adds KEYEVENTF_KEYUP to it.
    const DWORD extended = k.Extended ? KEYEVENTF_EXTENDEDKEY : 0;
    EXPECT_EQ(host::KeyboardInput(),
              (std::vector<host::KeyEvent>{{k.Key, k.ScanCode, extended, 0},
                                           {k.Key, k.ScanCode, extended | KEYEVENTF_KEYUP, 0}}))
        << "key " << int{k.Key};
    host::ClearKeyboardInput();
    // The same tick through a sink without scan codes, so that the setting is the only difference.
    KeybdEventSink(false).Send(tick);
    EXPECT_EQ(host::KeyboardInput(), (std::vector<host::KeyEvent>{KeyDown(k.Key), KeyUp(k.Key)}))
        << "without scan codes: 0 and no extended flag, key " << int{k.Key};
  }
}

// Each name leads back to its own key, and the two sets drop duplicates, so a size equal to
// kKeyCount proves that no name or code is shared by two keys.
TEST(KeyNames, EveryNameIsFoundAndEveryKeyHasOneNameAndOneVirtualKey) {
  std::set<std::string> names;
  std::set<int> virtualKeys;
  for (int i = 0; i < kKeyCount; ++i) {
    const Key key = static_cast<Key>(i);
    EXPECT_EQ(FindKey(KeyName(key)), key) << KeyName(key);
    names.insert(KeyName(key));
    virtualKeys.insert(Vk(key));
  }
  // Letters, digits, arrows, the four keypad keys and the space bar: 45 in all. A key that is
  // added changes this sum too.
  EXPECT_EQ(kKeyCount, 26 + 10 + 4 + 4 + 1);
  EXPECT_EQ(names.size(), static_cast<std::size_t>(kKeyCount));
  EXPECT_EQ(virtualKeys.size(), static_cast<std::size_t>(kKeyCount));
  EXPECT_EQ(FindKey("SPACE"), Key::Space);
  // An unknown name gives nullopt rather than some default key.
  EXPECT_EQ(FindKey("f1"), std::nullopt);
}

}  // namespace
