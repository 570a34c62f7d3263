// The native program's ticks paced by its sensor: where the sensor cannot pace them, or stops
// being able to, the window's timer ticks instead; and an output that moves on by itself while
// the tilt stands (the pointer, whose sensor may send nothing while held still) has the timer
// run at a reading's period while it moves, and only then.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <vector>

#include "app/Program.h"

namespace {

using std::chrono::milliseconds;

// Hands `At` in when the test says a reading is there; read, only by the timer's ticks.
struct Paced final : TiltSource {
  bool Read(Tilt& tilt) override {
    ++Reads;
    tilt = At;
    return true;
  }
  void Level() override {}
  bool Pace(Steer steer, std::function<void()> lost) override {
    Steered = std::move(steer);
    Lost = std::move(lost);
    return Paces;
  }
  void Ready() { Steered(At); }

  bool Paces = true;
  Tilt At;
  int Reads = 0;
  Steer Steered;
  std::function<void()> Lost;
};

// Moves on by itself at any tilt but level, as the pointer does past the dead zone.
struct Drifting final : TiltOutput {
  void Steer(const Tilt& tilt) override { moving = !(tilt == Tilt{}); }
  bool Moving() const override { return moving; }
  bool moving = false;
};

struct Fixture {
  explicit Fixture(bool paces) {
    program = std::make_unique<Program>(
        [this, paces](milliseconds) {
          auto made = std::make_unique<Paced>();
          made->Paces = paces;
          sensor = made.get();
          return made;
        },
        [] { return std::make_unique<Drifting>(); });
    program->PaceBySensor(milliseconds(20));
    program->Start(milliseconds(50));
  }
  bool Pace() {
    return program->Pace([this] { program->Tick(); },
                         [this](milliseconds period) { timer.push_back(period.count()); });
  }

  std::unique_ptr<Program> program;
  Paced* sensor = nullptr;
  std::vector<long> timer;  // each period the program ran the timer at; 0 stops it
};

TEST(Pacing, TheTimerRunsWhileTheOutputMovesOnAndStopsWhenItIsStillOrPaused) {
  Fixture paced(true);
  ASSERT_TRUE(paced.Pace());
  paced.sensor->Ready();  // level: still
  EXPECT_TRUE(paced.timer.empty());
  paced.sensor->At = {40, 0};
  paced.sensor->Ready();
  paced.sensor->Ready();
  EXPECT_EQ(paced.timer, (std::vector<long>{20})) << "run once, at a reading's period";
  paced.program->Tick();  // the timer's tick, the tilt standing
  EXPECT_EQ(paced.sensor->Reads, 0) << "paced, each tilt is handed in: nothing is read";
  paced.sensor->At = {};
  paced.sensor->Ready();
  EXPECT_EQ(paced.timer, (std::vector<long>{20, 0})) << "level: stopped";
  paced.sensor->At = {0, -30};
  paced.sensor->Ready();
  paced.program->Pause(true);
  EXPECT_EQ(paced.timer, (std::vector<long>{20, 0, 20, 0})) << "paused: stopped";
}

TEST(Pacing, ASensorThatCannotPaceLeavesTheTicksToTheTimer) {
  Fixture unpaced(false);
  EXPECT_FALSE(unpaced.Pace()) << "the window keeps its timer";
  unpaced.sensor->At = {40, 0};
  unpaced.program->Tick();
  EXPECT_TRUE(unpaced.timer.empty()) << "the timer is the window's own: never stopped";

  Fixture lost(true);
  ASSERT_TRUE(lost.Pace());
  lost.sensor->At = {40, 0};
  lost.sensor->Ready();
  lost.sensor->Lost();
  EXPECT_EQ(lost.timer, (std::vector<long>{20, 50})) << "lost: the window's period from now on";
  lost.sensor->At = {};
  lost.program->Tick();
  EXPECT_EQ(lost.sensor->Reads, 1) << "lost, the timer's tick reads";
  lost.program->Pause(true);
  EXPECT_EQ(lost.timer, (std::vector<long>{20, 50})) << "and never stopped again";
}

}  // namespace
