// The native program at the sensor's pace: --rate and --smooth as options, the One Euro filter's
// answer to a step and to noise, and the pointer's speed, the same at any rate.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "app/Options.h"
#include "steering/Proportion.h"
#include "steering/Smoothing.h"

namespace {

using std::chrono::microseconds;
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
  Smoothing smoothing;
  auto through = [&](std::int32_t counts) {
    return smooth ? smoothing.Next({counts, 0}, microseconds(1'000'000 / rate)).Horizontal : counts;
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
  Smoothing smoothing;
  const microseconds period = milliseconds(20);
  EXPECT_EQ(smoothing.Next({-30, 44}, period), (Tilt{-30, 44}));
  for (int reading = 0; reading < 200; ++reading) {
    smoothing.Next({-30, 44}, period);
  }
  EXPECT_EQ(smoothing.Next({-30, 44}, period), (Tilt{-30, 44})) << "a steady tilt is the tilt";
  const Tilt fine = Tilt::OfFine(-30 * 256 + 77, 44 * 256 - 5);
  for (int reading = 0; reading < 400; ++reading) {
    smoothing.Next(fine, period);
  }
  EXPECT_EQ(smoothing.Next(fine, period), fine) << "to the fine unit";
  smoothing.Restart();
  EXPECT_EQ(smoothing.Next({5, -7}, period), (Tilt{5, -7}));
}

// The filter follows the time that passed, not a count of readings: a step reaches the same
// share of itself after 100 ms whether readings came every 5 ms, every 20 ms, or unevenly.
TEST(Smoothing, ItsPeriodIsTheTimeBetweenTheReadings) {
  const auto after = [](const std::vector<int>& gapsMs) {
    Smoothing smoothing;
    for (int reading = 0; reading < 50; ++reading) {
      smoothing.Next({0, 0}, milliseconds(20));
    }
    Tilt tilt;
    for (int gap : gapsMs) {
      tilt = smoothing.Next({8, 0}, milliseconds(gap));
    }
    return tilt.FineHorizontal();
  };
  const std::int64_t every20 = after(std::vector<int>(5, 20));
  ASSERT_GT(every20, 0);
  ASSERT_LT(every20, 8 * 256) << "a slow step is smoothed";
  for (const std::vector<int>& gaps :
       {std::vector<int>(20, 5), std::vector<int>{3, 40, 7, 25, 25}, std::vector<int>{30, 70}}) {
    EXPECT_NEAR(after(gaps), every20, 8 * 256 / 6) << gaps.size() << " readings in 100 ms";
  }
}

// --mouse-speed is pixels in 50 ms at full tilt, whatever the arrivals: in one second the
// pointer goes as far for readings every 10, 20 or 5 ms, for uneven ones and for microsecond
// gaps as in twenty moves of 50 ms, to the pixel, the fractions carried.
TEST(PointerAtARate, ItMovesItsSpeedTimesTheTimeHoweverReadingsArrive) {
  Tuning tuning;
  tuning.MouseSpeed = 7;
  std::mt19937 random(11);
  std::uniform_int_distribution<int> jitter(1'000, 30'000);
  std::vector<int> uneven;
  for (int total = 0; total < 1'000'000;) {
    uneven.push_back(std::min(jitter(random), 1'000'000 - total));
    total += uneven.back();
  }
  const struct {
    const char* What;
    std::vector<int> GapsUs;
  } arrivals[] = {{"every 10 ms", std::vector<int>(100, 10'000)},
                  {"every 20 ms", std::vector<int>(50, 20'000)},
                  {"every 5 ms", std::vector<int>(200, 5'000)},
                  {"every 0.3 ms", std::vector<int>(3'333, 300)},
                  {"uneven, 1 to 30 ms", uneven}};
  for (const Tilt tilt : {Tilt{80, 0}, Tilt{50, -33}, Tilt{-21, 60}, Tilt::OfFine(5200, -9000)}) {
    PointerMotion reference(tuning);
    std::int64_t x = 0, y = 0;
    for (int tick = 0; tick < 20; ++tick) {
      const PointerMotion::Move move = reference.Next(tilt);
      x += move.Dx;
      y += move.Dy;
    }
    ASSERT_NE(x + y, 0);
    for (const auto& arrival : arrivals) {
      PointerMotion motion(tuning);
      std::int64_t dx = 0, dy = 0, us = 0;
      for (int gap : arrival.GapsUs) {
        const PointerMotion::Move move = motion.Next(tilt, microseconds(gap));
        dx += move.Dx;
        dy += move.Dy;
        us += gap;
      }
      ASSERT_GE(us, 999'900) << arrival.What;
      EXPECT_NEAR(dx, x, 1) << arrival.What << ", " << tilt.Horizontal;
      EXPECT_NEAR(dy, y, 1) << arrival.What << ", " << tilt.Vertical;
    }
  }
}

}  // namespace
