// The tilt in the frame of a turned screen (--rotate): the four rotations × the four poses,
// through the keys, the stick and the pointer; the level kept in the device's frame; the
// option.
#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "app/Options.h"
#include "sensor/Frame.h"
#include "steering/Proportion.h"
#include "steering/Steering.h"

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

TEST(Rotation, TheSourceTurnsItsReadingsAndLeavesFailuresAndTheLevelToTheDevice) {
  auto told = std::make_unique<Told>();
  Told& device = *told;
  FramedTilt turned(std::move(told), {{}, 1});
  device.told = kLeftEdgeDown;
  Tilt tilt;
  ASSERT_TRUE(turned.Read(tilt));
  EXPECT_EQ(tilt, kFarEdgeDown) << "the device's left edge down is the picture's far edge down";
  device.good = false;
  tilt = {};
  EXPECT_FALSE(turned.Read(tilt));
  EXPECT_EQ(tilt, Tilt{}) << "a failed read leaves the tilt";
  turned.Level();
  EXPECT_EQ(device.levels, 1) << "the level is the device's, in its own frame";
}

TEST(Rotation, RotateTakesTheFourRightAnglesInDegrees) {
  const struct {
    const char* Value;
    int QuarterTurns;
  } cases[] = {{"0", 0}, {"90", 1}, {"180", 2}, {"270", 3}};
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
  for (const char* bad : {"45", "-90", "360", "90.0", "", "left"}) {
    Options options;
    try {
      ApplyOption(*rotate, bad, options);
      ADD_FAILURE() << bad << " was taken";
    } catch (const UsageError& error) {
      EXPECT_EQ(std::string(error.what()),
                std::string("--rotate takes 0, 90, 180 or 270 degrees, not '") + bad + "'");
    }
  }
}

}  // namespace
