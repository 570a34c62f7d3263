// The native program at the sensor's pace: --rate and --smooth as options, the One Euro filter's
// answer to a step and to noise, and the pointer's speed, the same at any rate.
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "app/Options.h"
#include "steering/Proportion.h"
#include "steering/Smoothing.h"

namespace {

using std::chrono::milliseconds;

Options Applied(const std::string& line) {
  std::vector<std::string> args;
  std::size_t start = 0;
  while (start < line.size()) {
    const std::size_t space = line.find(' ', start);
    args.push_back(line.substr(start, space - start));
    start = space == std::string::npos ? line.size() : space + 1;
  }
  Options options;
  for (std::size_t at = 0; at < args.size(); ++at) {
    std::string value;
    const Option* option = FindOption(args, at, value);
    if (option == nullptr) {
      throw UsageError("unknown " + args[at]);
    }
    ApplyOption(*option, value, options);
  }
  return options;
}

TEST(RateOption, TakesTenToTwoHundredHertzForTheNativeProgramOnly) {
  EXPECT_EQ(Options{}.Rate, 50);
  for (const auto& [line, rate] :
       {std::pair{"--rate 10", 10}, std::pair{"--rate 200", 200}, std::pair{"--rate 100", 100}}) {
    EXPECT_EQ(Applied(line).Rate, rate) << line;
  }
  for (const char* line : {"--rate 9", "--rate 201", "--rate fast", "--rate 50.5", "--rate -50"}) {
    try {
      Applied(line);
      ADD_FAILURE() << line << " was taken";
    } catch (const UsageError& error) {
      EXPECT_EQ(std::string(error.what()).rfind("--rate takes a rate in hertz from 10 to 200", 0),
                0u)
          << error.what();
    }
  }
  EXPECT_TRUE(Applied("--smooth").Smooth);
  EXPECT_FALSE(Applied("--smooth --no-smooth").Smooth);
  for (const Option& option : OptionTable()) {
    const std::string name = option.Name;
    if (name == "--rate" || name == "--smooth") {
      EXPECT_TRUE(option.Takes(ProgramKind::Linux)) << name;
      EXPECT_FALSE(option.Takes(ProgramKind::Windows)) << name;
    }
  }
}

// The hub's noise, ±3 of its 1000 counts a g, at a tilt of 10° (40 counts); and a quick tilt of
// 15° (60 counts) from level. Without the filter, the tilt is the reading.
struct Measured {
  double Jitter;  // the standard deviation of the tilt at rest, after the first 5 s
  int ToEdge;     // readings after the step until the tilt is past the dead zone's edge, 20
  int ToNinety;   // until it is at 90 % of the step
};

Measured Measure(int rate, bool smooth) {
  Smoothing smoothing(milliseconds(1000 / rate));
  auto through = [&](std::int32_t counts) {
    return smooth ? smoothing.Next({counts, 0}).Horizontal : counts;
  };
  std::mt19937 random(7);
  std::uniform_int_distribution<int> noise(-3, 3);
  double sum = 0;
  double squares = 0;
  int n = 0;
  for (int reading = 0; reading < 30 * rate; ++reading) {
    const double degrees = 10.0 + noise(random) / 1000.0 * 180.0 / 3.14159265358979;
    const double tilt = through(static_cast<std::int32_t>(std::lround(4 * degrees)));
    if (reading >= 5 * rate) {
      sum += tilt;
      squares += tilt * tilt;
      ++n;
    }
  }
  Measured run{std::sqrt(squares / n - (sum / n) * (sum / n)), -1, -1};
  smoothing.Restart();
  for (int reading = 0; reading < rate; ++reading) {
    through(0);
  }
  for (int reading = 0; reading < rate && run.ToNinety < 0; ++reading) {
    const std::int32_t tilt = through(60);
    if (run.ToEdge < 0 && tilt > 20) {
      run.ToEdge = reading;
    }
    if (tilt >= 54) {
      run.ToNinety = reading;
    }
  }
  return run;
}

TEST(Smoothing, AtRestItStillsTheNoiseAndAQuickTiltPassesTheEdgeWithin10ms) {
  for (int rate : {50, 100, 200}) {
    const Measured raw = Measure(rate, false);
    const Measured smoothed = Measure(rate, true);
    ASSERT_GT(raw.Jitter, 0.3) << "the noise moves the raw tilt, at " << rate << " Hz";
    EXPECT_LE(smoothed.Jitter, raw.Jitter / 5) << rate << " Hz";
    EXPECT_EQ(raw.ToEdge, 0);
    EXPECT_LE(smoothed.ToEdge * 1000 / rate, 10)
        << "past the dead zone at most 10 ms later than without, at " << rate << " Hz";
    EXPECT_LE(smoothed.ToNinety * 1000 / rate, 60) << "90 % within 60 ms, at " << rate << " Hz";
  }
}

TEST(Smoothing, TheFirstReadingPassesAndARestartForgetsThePast) {
  Smoothing smoothing(milliseconds(20));
  EXPECT_EQ(smoothing.Next({-30, 44}), (Tilt{-30, 44}));
  for (int reading = 0; reading < 200; ++reading) {
    smoothing.Next({-30, 44});
  }
  EXPECT_EQ(smoothing.Next({-30, 44}), (Tilt{-30, 44})) << "a steady tilt is the tilt";
  smoothing.Restart();
  EXPECT_EQ(smoothing.Next({5, -7}), (Tilt{5, -7}));
}

// --mouse-speed is pixels in 50 ms at full tilt: ticks of 10 ms move a fifth as far each, the
// fractions carried, so that five of them go as far as one of 50 ms.
TEST(PointerAtARate, ShortTicksMoveAsFarInTheSameTime) {
  Tuning tuning;
  tuning.MouseSpeed = 7;
  for (const Tilt tilt : {Tilt{80, 0}, Tilt{50, -33}, Tilt{-21, 60}}) {
    PointerMotion fifty(tuning);
    PointerMotion ten(tuning, 10);
    std::int64_t slowX = 0, slowY = 0, fastX = 0, fastY = 0;
    for (int tick = 0; tick < 20; ++tick) {
      const PointerMotion::Move move = fifty.Next(tilt);
      slowX += move.Dx;
      slowY += move.Dy;
      for (int part = 0; part < 5; ++part) {
        const PointerMotion::Move small = ten.Next(tilt);
        fastX += small.Dx;
        fastY += small.Dy;
      }
    }
    EXPECT_EQ(fastX, slowX) << tilt.Horizontal << ", " << tilt.Vertical;
    EXPECT_EQ(fastY, slowY) << tilt.Horizontal << ", " << tilt.Vertical;
  }
}

}  // namespace
