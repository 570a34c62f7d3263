// Tilt as a gamepad's stick and as the pointer's speed: the dead zone's edges, the proportion,
// the clamp, the signs on both axes, the fractions kept over many ticks; the response's floor,
// curve, axis speeds and steered axes; and the options that choose them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "app/Options.h"
#include "sensor/GravityTilt.h"
#include "steering/Proportion.h"

namespace {

// Runs arguments through the program's own option functions. FindOption has to move `at` past a
// value given as a separate argument, or the loop would look up the "100" of "--mouse-speed 100"
// as an option. CheckOptions comes last because its rules join several options, which may stand in
// either order. An unknown option is recorded as a test failure and skipped, while a UsageError
// passes through to the caller.
Options ParseOptions(const std::vector<std::string>& args) {
  Options options;
  for (std::size_t at = 0; at < args.size(); ++at) {
    std::string value;
    const Option* option = FindOption(args, at, value);
    EXPECT_NE(option, nullptr) << args[at];
    if (option != nullptr) {
      ApplyOption(*option, value, options);
    }
  }
  CheckOptions(options);
  return options;
}

Tuning Parse(const std::vector<std::string>& args) {
  return ParseOptions(args).Tuned;
}

// The message with which the arguments are refused. Accepted arguments give "no error", which
// equals none of the expected messages, so a missing refusal fails the comparison. An exception of
// another type is not caught here.
std::string Refused(const std::vector<std::string>& args) {
  try {
    ParseOptions(args);
  } catch (const UsageError& error) {
    return error.what();
  }
  return "no error";
}

// A shorthand for single checks. It builds a Response on each call, so the sweeps below build one
// themselves and pass it to the other overload, which this one calls too.
StickPosition StickOf(const Tilt& tilt, const Tuning& tuning) {
  return StickOf(tilt, Response(tuning));
}

// Stick values are 32767 × (counts past the edge) / 60, cut toward zero on both sides: 50 is 30
// past, 16383.5, and gives 16383; 65 is 45 past, 24575.25, and gives 24575. The smallest 32-bit
// tilt is among the cases because its magnitude does not fit 32 bits, so it has to be widened
// before its sign is dropped.
TEST(Stick, ZeroInTheDeadZoneThenInProportionToFullAtTheFullTilt) {
  const Tuning none;  // dead zone 20, full tilt 80: 60 counts from 0 to full
  const struct {
    std::int32_t Horizontal, Vertical;
    StickPosition Stick;
  } cases[] = {
      {0, 0, {0, 0}},
      {20, -20, {0, 0}},              // the edges: still 0
      {21, -21, {-546, 546}},         // 32767 / 60, truncated
      {50, 0, {-16383, 0}},           // half way: left edge down is stick left (negative)
      {0, 50, {0, -16383}},           // far edge down is stick up (negative)
      {-35, -65, {8191, 24575}},      // right and near: positive
      {80, -80, {-32767, 32767}},     // the full tilt
      {200, -5000, {-32767, 32767}},  // beyond it: clamped
      {std::numeric_limits<std::int32_t>::min(),
       std::numeric_limits<std::int32_t>::max(),
       {32767, -32767}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(StickOf({c.Horizontal, c.Vertical}, none), c.Stick)
        << c.Horizontal << ", " << c.Vertical;
  }
  // Here 20 counts lie between the edge and full: a tilt of 20 is 10 past, half of full, and 11 is
  // 1 past, 32767 / 20 = 1638.
  const Tuning tuned = Parse({"--gamepad", "--dead-zone", "10", "--full-tilt", "30"});
  EXPECT_EQ(StickOf({20, -30}, tuned), (StickPosition{-16383, 32767}));
  EXPECT_EQ(StickOf({10, -11}, tuned), (StickPosition{0, 1638}));
  // The default full tilt is 4 × the dead zone, so it is 0 here and leaves no span to divide by.
  // The response has to count the span as at least 1, which makes a single count full.
  const Tuning noZone = Parse({"--gamepad", "--dead-zone", "0"});
  EXPECT_EQ(StickOf({1, 0}, noZone), (StickPosition{-32767, 0}))
      << "no dead zone and no full tilt: any tilt is full";
}

// The pointer's moves over `ticks` ticks at one tilt.
std::vector<PointerMotion::Move> Moves(PointerMotion& motion, std::int32_t horizontal,
                                       std::int32_t vertical, int ticks) {
  // The motion is the caller's, so the fraction of a pixel left by one call carries into the next.
  std::vector<PointerMotion::Move> moves;
  for (int tick = 0; tick < ticks; ++tick) {
    moves.push_back(motion.Next({horizontal, vertical}));
  }
  return moves;
}

// The tilts are chosen so that a tick's share is a whole number of pixels: 5 of 60 counts past the
// edge at 48 pixels is 4, and 30 of 60 at 1000 is 500. With no fraction to carry, the three ticks
// must be equal. A full tilt of 21 leaves a span of one count, so 21 is already full.
TEST(Pointer, SpeedGrowsPastTheDeadZoneToMouseSpeedAtTheFullTilt) {
  const struct {
    std::vector<std::string> Options;
    std::int32_t Horizontal, Vertical;
    PointerMotion::Move Move;
  } cases[] = {
      {{"--mouse"}, 0, 0, {0, 0}},
      {{"--mouse"}, 20, -20, {0, 0}},
      {{"--mouse"}, 80, 0, {-48, 0}},  // Left's tilt moves it left
      {{"--mouse"}, 0, 80, {0, -48}},  // Up's tilt moves it up
      {{"--mouse"}, -80, -80, {48, 48}},
      {{"--mouse"}, 25, -30, {-4, 8}},  // 5 and 10 of 60 counts past the edge
      {{"--mouse"}, 500, -500, {-48, 48}},
      {{"--mouse", "--mouse-speed", "1000"}, -80, 50, {1000, -500}},
      {{"--mouse", "--mouse-speed", "1", "--full-tilt", "21"}, 21, 0, {-1, 0}},
  };
  for (const auto& c : cases) {
    // A new motion for each case, so that no fraction is carried over from the case before.
    PointerMotion motion(Parse(c.Options));
    for (const PointerMotion::Move& move : Moves(motion, c.Horizontal, c.Vertical, 3)) {
      EXPECT_EQ(move, c.Move) << c.Horizontal << ", " << c.Vertical << " with " << c.Options.back();
    }
  }
}

TEST(Pointer, FractionsOfAPixelAreKeptSoASmallTiltStillMovesSlowly) {
  for (const std::int32_t tilt : {21, -21, 22, -47}) {
    SCOPED_TRACE(tilt);
    PointerMotion motion(Parse({"--mouse"}));
    const std::int32_t past = (tilt < 0 ? -tilt : tilt) - 20;
    std::int64_t dx = 0;
    std::int64_t dy = 0;
    for (const PointerMotion::Move& move : Moves(motion, tilt, -tilt, 600)) {
      // A tick's share rounded up, the most a carried fraction can add: one count past the edge is
      // 0.8 pixels, at most 1, and 27 counts are 21.6, at most 22.
      EXPECT_LE(std::abs(move.Dx), (48 * past + 59) / 60) << "never more than a tick's share";
      dx += move.Dx;
      dy += move.Dy;
    }
    // 600 ticks make the total a whole number, so the sums must match exactly: one count past the
    // edge gives 48 × 600 / 60 = 480 pixels. Cutting each tick's 0.8 to 0 would give none at all.
    const std::int64_t expected = 48 * past * 600 / 60;  // 0.8 pixels a tick per count
    EXPECT_EQ(dx, tilt > 0 ? -expected : expected);
    EXPECT_EQ(dy, tilt > 0 ? expected : -expected);
  }
  // 59 ticks at 0.8 pixels make 47.2, so a fifth of a pixel is still held when the tilt returns to
  // the dead zone. It must not come out there as a late move.
  PointerMotion motion(Parse({"--mouse"}));
  Moves(motion, 21, 0, 59);
  for (const PointerMotion::Move& move : Moves(motion, 10, -3, 100)) {
    EXPECT_EQ(move, PointerMotion::Move{}) << "within the dead zone it stays still";
  }
}

// The response as it was before it had a floor, a curve or speeds: the tilt's share of the way
// past the dead zone, worked out here on its own.
std::int32_t PlainStick(std::int32_t tilt, std::int32_t deadZone, std::int32_t fullTilt) {
  // At least 1, so that a full tilt at or below the dead zone cannot divide by zero.
  const std::int64_t span = std::max(fullTilt - deadZone, 1);
  const std::int64_t past =
      std::clamp<std::int64_t>(std::abs(std::int64_t{tilt}) - deadZone, 0, span);
  const auto value = static_cast<std::int32_t>(32767 * past / span);
  // The sign turns over: a positive tilt, left or far edge down, is a negative stick value.
  return tilt < 0 ? value : -value;
}

// Checks the real response against a plain integer model, tilt by tick. One PointerMotion runs
// through the whole sweep, so its fraction passes from tilt to tilt and one wrong step would shift
// later moves; the assertions therefore stop at the first difference. Tilts to ±512 go past the
// largest full tilt tested, 500.
TEST(Response, TheDefaultsGiveThePlainProportionBitForBitOverEveryTilt) {
  const struct {
    std::vector<std::string> Options;
    std::int32_t DeadZone, FullTilt;
  } tunings[] = {
      {{}, 20, 80},
      {{"--stick-floor", "0", "--curve", "1.0", "--horizontal-speed", "100", "--vertical-speed=100",
        "--axes", "both"},
       20,
       80},
      {{"--dead-zone", "10", "--full-tilt", "30", "--curve", "1"}, 10, 30},
      {{"--dead-zone", "0", "--full-tilt", "7"}, 0, 7},
      {{"--dead-zone", "3", "--full-tilt", "500"}, 3, 500},
  };
  for (const auto& tuning : tunings) {
    // The outputs are parsed separately because --gamepad and --mouse refuse each other. They go
    // in front so that stick.back() still names the tuning in the trace.
    std::vector<std::string> stick = tuning.Options;
    stick.insert(stick.begin(), "--gamepad");
    std::vector<std::string> mouse = tuning.Options;
    mouse.insert(mouse.begin(), "--mouse");
    const Response response(Parse(stick));
    PointerMotion motion(Parse(mouse));
    std::int64_t kept = 0;  // the plain pointer's fraction, in 1 / span pixels
    const std::int64_t span = std::max(tuning.FullTilt - tuning.DeadZone, 1);
    for (std::int32_t tilt = -512; tilt <= 512; ++tilt) {
      SCOPED_TRACE(stick.back() + ", tilt " + std::to_string(tilt));
      ASSERT_EQ(StickOf({tilt, -tilt}, response),
                (StickPosition{PlainStick(tilt, tuning.DeadZone, tuning.FullTilt),
                               PlainStick(-tilt, tuning.DeadZone, tuning.FullTilt)}));
      const std::int64_t past = std::clamp<std::int64_t>(std::abs(tilt) - tuning.DeadZone, 0, span);
      // In the dead zone the fraction is dropped, not held. Elsewhere the tick's share is added in
      // whole units of 1 / span pixel, so the model itself rounds nothing.
      kept = past == 0 ? 0 : kept + (tilt > 0 ? -48 * past : 48 * past);
      // The division cuts toward zero, so the rest keeps its sign: with a span of 60, -96 gives -1
      // pixel and leaves -36.
      const std::int64_t pixels = kept / span;
      kept -= pixels * span;
      ASSERT_EQ(motion.Next({tilt, 0}),
                (PointerMotion::Move{static_cast<std::int32_t>(pixels), 0}));
    }
  }
}

TEST(Response, FloorCurveAndSpeedsShapeTheStickAndThePointerWithTheFractionCarried) {
  // Dead zone 20 and full tilt 80 throughout: 60 counts from the edge to full.
  const struct {
    std::vector<std::string> Options;
    std::int32_t Horizontal, Vertical;
    StickPosition Stick;
    // The order of moves shows the carried fraction: 28.8 pixels a tick add up to 28.8, 57.6,
    // 86.4, 115.2 and 144, so the whole pixels sent are 28, 29, 29, 29 and 29. The two lists may
    // differ in length.
    std::vector<std::int32_t> Dx;  // the pointer's first moves, at 48 pixels a tick at full
    std::vector<std::int32_t> Dy;
  } cases[] = {
      // The floor: 20 % just outside the dead zone, 0 inside it, full at the full tilt.
      {{"--stick-floor", "20"}, 20, 0, {0, 0}, {0, 0}, {0, 0}},
      {{"--stick-floor", "20"}, 21, -21, {-6990, 6990}, {-10, -10, -10}, {10, 10, 10}},
      {{"--stick-floor", "20"}, 50, 0, {-19660, 0}, {-28, -29, -29, -29, -29}, {0, 0}},
      {{"--stick-floor", "20"}, -80, 400, {32767, -32767}, {48, 48}, {-48, -48}},
      {{"--stick-floor", "90"}, 21, 0, {-29544, 0}, {-43, -43, -43}, {0, 0}},
      // The curve: u² at half way is a quarter; √u at a quarter is a half.
      {{"--curve", "2.0"}, 50, -50, {-8191, 8191}, {-12, -12, -12}, {12, 12, 12}},
      {{"--curve", "2"}, 21, 0, {-9, 0}, {0, 0, 0}, {0, 0, 0}},
      {{"--curve", "0.5"}, 35, 0, {-16383, 0}, {-24, -24}, {0}},
      {{"--curve", "5.0"}, 80, 0, {-32767, 0}, {-48}, {0}},
      {{"--stick-floor", "20", "--curve", "2"}, 50, 0, {-13106, 0}, {-19, -19, -19, -19, -20}, {0}},
      // The speeds: each axis on its own, the stick stopping at full.
      {{"--horizontal-speed", "50"}, 80, 80, {-16383, -32767}, {-24, -24}, {-48, -48}},
      {{"--horizontal-speed", "200"}, 35, -35, {-16383, 8191}, {-24, -24}, {12, 12}},
      {{"--horizontal-speed", "200"}, 50, 0, {-32767, 0}, {-48, -48}, {0, 0}},
      {{"--horizontal-speed", "400"}, 80, 0, {-32767, 0}, {-192, -192}, {0, 0}},
      {{"--horizontal-speed", "10"}, 30, 0, {-546, 0}, {0, -1, -1, -1, -1, 0, -1}, {0}},
      {{"--curve", "0.5", "--vertical-speed", "150"}, 0, -35, {0, 24575}, {0}, {36, 36, 36}},
      // One axis alone: the other is never steered, however far it is tilted.
      {{"--axes", "horizontal"}, 0, 80, {0, 0}, {0, 0}, {0, 0}},
      {{"--axes", "horizontal"}, 80, 80, {-32767, 0}, {-48}, {0}},
      {{"--axes", "vertical", "--horizontal-speed", "400"}, -80, -50, {0, 16383}, {0}, {24}},
  };
  for (const auto& c : cases) {
    std::string name;
    for (const std::string& option : c.Options) {
      name += option + " ";
    }
    SCOPED_TRACE(name + "at " + std::to_string(c.Horizontal) + ", " + std::to_string(c.Vertical));
    std::vector<std::string> stick = c.Options;
    stick.insert(stick.begin(), "--gamepad");
    EXPECT_EQ(StickOf({c.Horizontal, c.Vertical}, Parse(stick)), c.Stick);
    std::vector<std::string> mouse = c.Options;
    mouse.insert(mouse.begin(), "--mouse");
    PointerMotion motion(Parse(mouse));
    std::vector<std::int32_t> dx;
    std::vector<std::int32_t> dy;
    // Runs as many ticks as the longer list needs; both axes come from the same call to Next.
    for (std::size_t tick = 0; tick < std::max(c.Dx.size(), c.Dy.size()); ++tick) {
      const PointerMotion::Move move = motion.Next({c.Horizontal, c.Vertical});
      dx.push_back(move.Dx);
      dy.push_back(move.Dy);
    }
    // Cut back to the moves the case lists, so a list of one entry checks the first tick alone.
    dx.resize(c.Dx.size());
    dy.resize(c.Dy.size());
    EXPECT_EQ(dx, c.Dx);
    EXPECT_EQ(dy, c.Dy);
  }
}

// Covers the whole range --curve accepts, 0.2 to 5.0 in steps of a tenth, with three floors each.
// For each pair it checks the order of the values, both ends, the symmetry of axes and directions,
// and the distance from the formula worked out in floating point.
TEST(Response, NeverLessForAFartherTiltFromTheFloorToFullAndTheSameBothWaysForEveryCurve) {
  for (int tenths = 2; tenths <= 50; ++tenths) {
    for (const char* floor : {"0", "20", "90"}) {
      const std::string curve = std::to_string(tenths / 10) + "." + std::to_string(tenths % 10);
      SCOPED_TRACE("--curve " + curve + " --stick-floor " + floor);
      const Response response(Parse({"--gamepad", "--curve", curve, "--stick-floor", floor}));
      // The floor in stick units, cut as the stick's values are: 20 percent is 6553 and 90 percent
      // 29490.
      const std::int32_t least = 32767 * std::stoi(floor) / 100;
      std::int32_t last = 0;
      for (std::int32_t tilt = 0; tilt <= 120; ++tilt) {
        const StickPosition stick = StickOf({tilt, -tilt}, response);
        ASSERT_EQ(stick.Y, -stick.X) << "tilt " << tilt;
        // With opposite tilts X and Y are each other's negative, so turning both tilts round must
        // simply swap them.
        ASSERT_EQ(StickOf({-tilt, tilt}, response), (StickPosition{stick.Y, stick.X}));
        const std::int32_t value = -stick.X;
        ASSERT_GE(value, last) << "tilt " << tilt;
        if (tilt <= 20) {
          ASSERT_EQ(value, 0) << "within the dead zone, tilt " << tilt;
        } else if (tilt >= 80) {
          ASSERT_EQ(value, 32767) << "from the full tilt on, tilt " << tilt;
        } else {
          ASSERT_GE(value, least) << "the floor, tilt " << tilt;
          const double share = (tilt - 20) / 60.0;
          const double expected =
              32767 * (std::stoi(floor) / 100.0 +
                       (1 - std::stoi(floor) / 100.0) * std::pow(share, tenths / 10.0));
          // One unit of tolerance, because the stick's value is a whole number and the formula's
          // is not.
          ASSERT_NEAR(value, expected, 1.0) << "tilt " << tilt;
        }
        last = value;
      }
    }
  }
  // The widest table a curve can need: every count of the sensor's range.
  const Response wide(
      Parse({"--gamepad", "--dead-zone", "0", "--full-tilt", "32767", "--curve", "3.0"}));
  std::int32_t last = 0;
  // With an exponent of 3 roughly the first thousand tilts are still below one stick unit, so
  // neighbours may be equal; the check is only that the value does not fall.
  for (std::int32_t tilt = 0; tilt <= 32767; ++tilt) {
    const std::int32_t value = StickOf({-tilt, 0}, wide).X;
    ASSERT_GE(value, last) << "tilt " << tilt;
    last = value;
  }
  EXPECT_EQ(last, 32767);
}

// Besides the accepted combinations this pins the exact wording of each refusal. Several cases fix
// a rule's edge: --hysteresis 0 is refused although 0 is its default, so giving the option counts
// and not its value; a full tilt equal to the dead zone is refused, as it has to lie strictly
// beyond; and the conflict is found whichever option comes first.
TEST(AnalogOptions, EachReplacesTheKeysAndTheirOwnOptionsNeedThem) {
  const Options mouse = ParseOptions({"--mouse", "--mouse-speed", "100", "--full-tilt", "60"});
  EXPECT_TRUE(mouse.Mouse);
  EXPECT_EQ(mouse.Tuned.PointerSpeed(), 100);
  EXPECT_EQ(mouse.Tuned.FullTiltOrDefault(), 60);
  // Without --mouse-speed the field stays 0 and PointerSpeed puts the default of 48 in its place.
  EXPECT_EQ(Parse({"--mouse"}).PointerSpeed(), 48);
  EXPECT_TRUE(ParseOptions({"--gamepad", "--dead-zone", "30"}).Gamepad);

  const struct {
    std::vector<std::string> Args;
    const char* Says;
  } cases[] = {
      {{"--gamepad", "--mouse"}, "--mouse and --gamepad each replace the keys: give one of them"},
      {{"--mouse", "--keys", "arrows"}, "--mouse replaces the keys: it does not go with --keys"},
      {{"--gamepad", "--pulse"}, "--gamepad replaces the keys: it does not go with --pulse"},
      {{"--scan-codes", "--mouse"}, "--mouse replaces the keys: it does not go with --scan-codes"},
      {{"--mouse-speed", "10"}, "--mouse-speed is for --mouse"},
      {{"--gamepad", "--hysteresis", "3"},
       "--gamepad has no edge to stutter at: --hysteresis is for the keys"},
      {{"--hysteresis", "0", "--mouse"},
       "--mouse has no edge to stutter at: --hysteresis is for the keys"},
      {{"--mouse", "--mouse-speed", "0"},
       "--mouse-speed takes a whole number of pixels from 1 to 1000, not '0'"},
      {{"--mouse", "--mouse-speed=1001"},
       "--mouse-speed takes a whole number of pixels from 1 to 1000, not '1001'"},
      {{"--full-tilt", "90"}, "--full-tilt is for --pulse, --gamepad or --mouse"},
      {{"--mouse", "--full-tilt", "20"}, "--full-tilt 20 is not beyond the dead zone, 20"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Refused(c.Args), c.Says);
  }
}

// The curve is stored in tenths, so 2.5 is 25 and both 1 and 1.0 are 10. The refused values lie
// just outside each range (91, 0.1, 5.1, 0, 401) or are malformed, such as a second decimal, a
// missing digit on either side of the point, or a comma. The last cases give valid values without
// an output that uses them.
TEST(AnalogOptions, TheResponsesOptionsTakeTheirRangesAndNeedAnOutputThatHasAResponse) {
  const Options tuned =
      ParseOptions({"--mouse", "--stick-floor=15", "--curve", "2.5", "--horizontal-speed", "1",
                    "--vertical-speed", "400", "--axes", "vertical"});
  EXPECT_EQ(tuned.Tuned.StickFloor, 15);
  EXPECT_EQ(tuned.Tuned.Curve, 25);
  EXPECT_EQ(tuned.Tuned.HorizontalSpeed, 1);
  EXPECT_EQ(tuned.Tuned.VerticalSpeed, 400);
  EXPECT_EQ(tuned.Tuned.Steered, Axes::Vertical);
  const struct {
    const char* Value;
    std::int32_t Tenths;
  } curves[] = {{"0.2", 2}, {"1", 10}, {"1.0", 10}, {"0.5", 5}, {"5", 50}, {"5.0", 50}};
  for (const auto& c : curves) {
    EXPECT_EQ(Parse({"--gamepad", "--curve", c.Value}).Curve, c.Tenths) << c.Value;
  }
  EXPECT_EQ(Parse({"--pulse", "--curve", "2"}).Curve, 20) << "--pulse takes a curve";
  EXPECT_EQ(Parse({"--axes", "horizontal"}).Steered, Axes::Horizontal) << "keys take --axes";
  EXPECT_EQ(Parse({"--gamepad"}).Steered, Axes::Both);

  // The common start of the curve's messages; each case adds the refused value and the closing
  // quote. The added part is a std::string because two character pointers cannot be joined with +.
  const char* const curveRange =
      "--curve takes a number from 0.2 to 5.0 with at most one decimal, not '";
  const struct {
    std::vector<std::string> Args;
    std::string Says;
  } cases[] = {
      {{"--gamepad", "--stick-floor", "91"},
       "--stick-floor takes a whole percentage from 0 to 90, not '91'"},
      {{"--gamepad", "--stick-floor", "-1"},
       "--stick-floor takes a whole percentage from 0 to 90, not '-1'"},
      {{"--mouse", "--stick-floor", "12.5"},
       "--stick-floor takes a whole percentage from 0 to 90, not '12.5'"},
      {{"--gamepad", "--curve", "0.1"}, curveRange + std::string("0.1'")},
      {{"--gamepad", "--curve", "5.1"}, curveRange + std::string("5.1'")},
      {{"--gamepad", "--curve", "2.05"}, curveRange + std::string("2.05'")},
      {{"--gamepad", "--curve", "2."}, curveRange + std::string("2.'")},
      {{"--gamepad", "--curve", ".5"}, curveRange + std::string(".5'")},
      {{"--gamepad", "--curve", "1,5"}, curveRange + std::string("1,5'")},
      {{"--gamepad", "--curve", "10"}, curveRange + std::string("10'")},
      {{"--gamepad", "--curve", ""}, curveRange + std::string("'")},
      {{"--mouse", "--horizontal-speed", "0"},
       "--horizontal-speed takes a whole percentage from 1 to 400, not '0'"},
      {{"--mouse", "--vertical-speed", "401"},
       "--vertical-speed takes a whole percentage from 1 to 400, not '401'"},
      {{"--axes", "diagonal"}, "--axes takes both, horizontal or vertical, not 'diagonal'"},
      {{"--axes", "Horizontal"}, "--axes takes both, horizontal or vertical, not 'Horizontal'"},
      {{"--stick-floor", "20"},
       "--stick-floor is for --gamepad or --mouse, where the stick or the pointer's speed starts "
       "from it past the dead zone"},
      {{"--pulse", "--stick-floor", "0"},
       "--stick-floor is for --gamepad or --mouse, where the stick or the pointer's speed starts "
       "from it past the dead zone"},
      {{"--keys", "wasd", "--curve", "2.0"},
       "--curve is for --gamepad, --mouse or --pulse: held keys have no response to shape"},
      {{"--horizontal-speed", "50"}, "--horizontal-speed is for --gamepad or --mouse"},
      {{"--pulse", "--vertical-speed", "50"}, "--vertical-speed is for --gamepad or --mouse"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Refused(c.Args), c.Says);
  }
}

}  // namespace

// A sensor that resolves finer than a count: an IIO accelerometer at 1000 counts a g, tilted
// one of its counts at a time from the dead zone's edge (5°) to the full tilt (20°), about 255
// of them. Each gives the stick a value of its own, never less, with the ends as ever, for the
// straight response and along a curve; and whole counts still give exactly what they gave.
TEST(Stick, ASensorsEveryCountPastTheDeadZoneMovesIt) {
  // Collects the stick's X for each sensor count between the edge and just past full. The limit of
  // 20.5 degrees lies beyond the full tilt, so the last samples are clamped and the final value
  // has to be 32767.
  const auto sweep = [](const Tuning& tuning) {
    const Response response(tuning);
    std::vector<std::int32_t> values;
    GravityTilt sensor;
    // The first reading becomes the rest, so the tilts that follow are measured from lying flat.
    sensor.Update({0, 0, -1000});  // flat: the rest
    for (int x = 0; x <= 400; ++x) {
      const double degrees = std::asin(x / 1000.0) * 180 / 3.14159265358979;
      if (degrees <= 5.0 || degrees > 20.5) {
        continue;
      }
      // The third component is worked out so that the vector keeps its length of 1000: x = 300
      // goes with -953.9. The reading then turns without growing, as pure gravity does.
      EXPECT_TRUE(sensor.Update({static_cast<double>(x), 0, -std::sqrt(1e6 - x * x)}));
      values.push_back(StickOf(sensor.Counts(), response).X);
    }
    return values;
  };
  for (const char* curve : {"1.0", "1.8", "0.5"}) {
    const std::vector<std::int32_t> values = sweep(Parse({"--gamepad", "--curve", curve}));
    ASSERT_GE(values.size(), 250u);
    EXPECT_TRUE(std::is_sorted(values.begin(), values.end())) << "right edge down: ever more";
    std::vector<std::int32_t> distinct = values;
    // std::unique removes only neighbouring duplicates, which is enough because the values are in
    // order.
    distinct.erase(std::unique(distinct.begin(), distinct.end()), distinct.end());
    // The span is 60 whole counts, so a stick that ignored the fractions could give only about
    // that many values. The margin below the number of samples leaves room for the clamped ones at
    // the end, which are all equal.
    EXPECT_GE(distinct.size(), 230u) << "--curve " << curve << ": of " << values.size();
    EXPECT_LT(values.front(), 32767 / 20) << "--curve " << curve << ": from the edge";
    EXPECT_EQ(values.back(), 32767) << "--curve " << curve;
  }
}

// In fine units the span is 60 × 256 = 15360, so 16 units past the edge give 32767 × 16 / 15360,
// about 34. One unit short of the full tilt is stored as count 80 with fraction -1; a stick that
// read the whole count alone would already be full there.
TEST(Stick, AFractionPastTheEdgeMovesIt) {
  const Tuning none;
  EXPECT_EQ(StickOf(Tilt::OfFine(20 * 256, 0), none).X, 0) << "on the edge";
  EXPECT_LT(StickOf(Tilt::OfFine(20 * 256 + 16, 0), none).X, 0) << "a sixteenth past it";
  EXPECT_GT(StickOf(Tilt::OfFine(20 * 256 + 16, 0), none).X, -546) << "less than a count";
  EXPECT_EQ(StickOf(Tilt::OfFine(21 * 256, -21 * 256), none), (StickPosition{-546, 546}));
  EXPECT_EQ(StickOf(Tilt::OfFine(80 * 256 - 1, 0), none).X, -32764);  // 32767 × 15359 / 15360
  const Response curved(Parse({"--gamepad", "--curve", "2.0"}));
  const std::int32_t below = StickOf(Tilt{-50, 0}, curved).X;
  // Half a count beyond -50, kept as count -50 with fraction -128. Its value has to lie strictly
  // between those of -50 and -51, about 8191 and 8747 on this curve, so taking the nearest entry
  // would fail.
  const std::int32_t between = StickOf(Tilt::OfFine(-50 * 256 - 128, 0), curved).X;
  EXPECT_GT(between, below) << "a curve's table is joined between its counts";
  EXPECT_LT(between, StickOf(Tilt{-51, 0}, curved).X);
}
