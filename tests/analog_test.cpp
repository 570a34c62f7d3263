// Tilt as a gamepad's stick and as the pointer's speed: the dead zone's edges, the proportion,
// the clamp, the signs on both axes, the fractions kept over many ticks, and the options that
// choose them.
#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "app/Options.h"
#include "steering/Proportion.h"

namespace {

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

std::string Refused(const std::vector<std::string>& args) {
  try {
    ParseOptions(args);
  } catch (const UsageError& error) {
    return error.what();
  }
  return "no error";
}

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
  const Tuning tuned = Parse({"--gamepad", "--dead-zone", "10", "--full-tilt", "30"});
  EXPECT_EQ(StickOf({20, -30}, tuned), (StickPosition{-16383, 32767}));
  EXPECT_EQ(StickOf({10, -11}, tuned), (StickPosition{0, 1638}));
  const Tuning noZone = Parse({"--gamepad", "--dead-zone", "0"});
  EXPECT_EQ(StickOf({1, 0}, noZone), (StickPosition{-32767, 0}))
      << "no dead zone and no full tilt: any tilt is full";
}

// The pointer's moves over `ticks` ticks at one tilt.
std::vector<PointerMotion::Move> Moves(PointerMotion& motion, std::int32_t horizontal,
                                       std::int32_t vertical, int ticks) {
  std::vector<PointerMotion::Move> moves;
  for (int tick = 0; tick < ticks; ++tick) {
    moves.push_back(motion.Next({horizontal, vertical}));
  }
  return moves;
}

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
      EXPECT_LE(std::abs(move.Dx), (48 * past + 59) / 60) << "never more than a tick's share";
      dx += move.Dx;
      dy += move.Dy;
    }
    const std::int64_t expected = 48 * past * 600 / 60;  // 0.8 pixels a tick per count
    EXPECT_EQ(dx, tilt > 0 ? -expected : expected);
    EXPECT_EQ(dy, tilt > 0 ? expected : -expected);
  }
  PointerMotion motion(Parse({"--mouse"}));
  Moves(motion, 21, 0, 59);
  for (const PointerMotion::Move& move : Moves(motion, 10, -3, 100)) {
    EXPECT_EQ(move, PointerMotion::Move{}) << "within the dead zone it stays still";
  }
}

TEST(AnalogOptions, EachReplacesTheKeysAndTheirOwnOptionsNeedThem) {
  const Options mouse = ParseOptions({"--mouse", "--mouse-speed", "100", "--full-tilt", "60"});
  EXPECT_TRUE(mouse.Mouse);
  EXPECT_EQ(mouse.Tuned.PointerSpeed(), 100);
  EXPECT_EQ(mouse.Tuned.FullTiltOrDefault(), 60);
  EXPECT_EQ(Parse({"--mouse"}).PointerSpeed(), 48);
  EXPECT_TRUE(ParseOptions({"--gamepad", "--dead-zone", "30", "--hysteresis", "3"}).Gamepad);

  const struct {
    std::vector<std::string> Args;
    const char* Says;
  } cases[] = {
      {{"--gamepad", "--mouse"}, "--gamepad and --mouse each replace the keys: give one of them"},
      {{"--mouse", "--keys", "arrows"}, "--mouse replaces the keys: it does not go with --keys"},
      {{"--gamepad", "--pulse"}, "--gamepad replaces the keys: it does not go with --pulse"},
      {{"--scan-codes", "--mouse"}, "--mouse replaces the keys: it does not go with --scan-codes"},
      {{"--mouse-speed", "10"}, "--mouse-speed is for --mouse"},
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

}  // namespace
