// The sensor read beside the event loop: a tick never waits on it, takes the reading that came
// since the last tick, and after 250 ms without a good reading steers as level. The deadline's
// clock is driven by the test; each read waits until the test answers it.
#include "sensor/linux/Reader.h"
#include "tests/linux/run_loop.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

namespace {

using linuxsensor::PolledTilt;
using std::chrono::milliseconds;

PolledTilt::Clock::time_point now;
PolledTilt::Clock::time_point Now() {
  return now;
}

// What the test and the reads share; it outlives the reading, which the reader's thread owns.
struct Gate {
  std::mutex Mutex;
  std::condition_variable Changed;
  int Asked = 0;  // reads begun
  bool Answered = false;
  bool Good = false;
  std::int32_t Vertical = 0;
  std::int32_t Horizontal = 0;
  bool Closed = false;
  int Levels = 0;                  // levels passed to the reading
  std::vector<int> LevelsAtReads;  // as many when each read began

  // Waits, up to 5 s, for `ready`.
  template <class Ready>
  bool Await(std::unique_lock<std::mutex>& lock, Ready ready) {
    return Changed.wait_for(lock, std::chrono::seconds(5), ready);
  }
  bool AwaitAsked(int count) {
    std::unique_lock<std::mutex> lock(Mutex);
    return Await(lock, [&] { return Asked >= count; });
  }
  void Answer(bool good, std::int32_t vertical = 0, std::int32_t horizontal = 0) {
    std::lock_guard<std::mutex> lock(Mutex);
    Answered = true;
    Good = good;
    Vertical = vertical;
    Horizontal = horizontal;
    Changed.notify_all();
  }
};

class GatedReading : public TiltSource {
 public:
  explicit GatedReading(std::shared_ptr<Gate> gate) : gate_(std::move(gate)) {}
  ~GatedReading() override {
    std::lock_guard<std::mutex> lock(gate_->Mutex);
    gate_->Closed = true;
    gate_->Changed.notify_all();
  }
  bool Read(Tilt& tilt) override {
    std::unique_lock<std::mutex> lock(gate_->Mutex);
    ++gate_->Asked;
    gate_->LevelsAtReads.push_back(gate_->Levels);
    gate_->Changed.notify_all();
    gate_->Changed.wait(lock, [&] { return gate_->Answered; });
    gate_->Answered = false;
    if (gate_->Good) {
      tilt = {gate_->Horizontal, gate_->Vertical};
    }
    return gate_->Good;
  }
  void Level() override {
    std::lock_guard<std::mutex> lock(gate_->Mutex);
    ++gate_->Levels;
  }

 private:
  std::shared_ptr<Gate> gate_;
};

class Reader : public ::testing::Test {
 protected:
  Reader() : gate(std::make_shared<Gate>()) {
    tilt =
        std::make_unique<PolledTilt>(std::make_unique<GatedReading>(gate), milliseconds(50), Now);
  }

  // One tick's read, into the tilt that the ticks keep.
  void Update() {
    tilt->Read(held);
    vertical = held.Vertical;
    horizontal = held.Horizontal;
  }

  // Ticks without moving the clock until `count` reads have begun (the reader's thread reads
  // again 50 ms after the last read began, or at once after one that took longer).
  bool TickUntilAsked(int count) {
    for (int i = 0; i < 5000; ++i) {
      Update();
      if (std::lock_guard<std::mutex> lock(gate->Mutex); gate->Asked >= count) {
        return true;
      }
      std::this_thread::sleep_for(milliseconds(1));
    }
    return false;
  }

  // Ticks without moving the clock until the tick takes (vertical, horizontal): the reader's
  // thread stores an answered reading a moment after the read returns.
  bool TickUntil(std::int32_t wantVertical, std::int32_t wantHorizontal) {
    for (int i = 0; i < 5000; ++i) {
      Update();
      if (vertical == wantVertical && horizontal == wantHorizontal) {
        return true;
      }
      std::this_thread::sleep_for(milliseconds(1));
    }
    return false;
  }

  std::shared_ptr<Gate> gate;
  std::unique_ptr<PolledTilt> tilt;
  Tilt held{7, 7};
  std::int32_t vertical = 7;
  std::int32_t horizontal = 7;
};

TEST_F(Reader, ATickTakesTheReadingThatCameSinceTheLastAndNeverWaitsForOne) {
  ASSERT_TRUE(gate->AwaitAsked(1)) << "the first read starts at once, before any tick";
  for (int tick = 0; tick < 3; ++tick) {
    now += milliseconds(50);
    Update();
    EXPECT_EQ(vertical, 7) << "no reading yet: the tilt holds, tick " << tick;
  }
  {
    std::lock_guard<std::mutex> lock(gate->Mutex);
    EXPECT_EQ(gate->Asked, 1) << "one read at a time";
  }
  gate->Answer(true, 30, -25);
  EXPECT_TRUE(TickUntil(30, -25));
  ASSERT_TRUE(gate->AwaitAsked(2)) << "the next read, by the reader's own clock";
  now += milliseconds(50);
  gate->Answer(true, -40, 5);
  EXPECT_TRUE(TickUntil(-40, 5));
}

TEST_F(Reader, WithoutAGoodReadingFor250msTheTiltIsLevelUntilTheNextGoodOne) {
  // A read that stalls, as a HID sensor hub that does not answer does.
  gate->Answer(true, 30, -25);
  ASSERT_TRUE(TickUntil(30, -25));
  ASSERT_TRUE(gate->AwaitAsked(2));
  now += milliseconds(249);
  Update();
  EXPECT_EQ(vertical, 30) << "within 250 ms the last tilt holds";
  now += milliseconds(1);
  Update();
  EXPECT_EQ(vertical, 0) << "at 250 ms: level, the keys released";
  EXPECT_EQ(horizontal, 0);
  now += milliseconds(5000);
  gate->Answer(true, 22, 21);  // the stalled read returns, late, with a good reading
  EXPECT_TRUE(TickUntil(22, 21)) << "steering resumes on the next good reading";
  now += milliseconds(50);
  Update();
  EXPECT_EQ(vertical, 22) << "fresh again";

  // Failed readings hold the tilt too, up to 250 ms from the last good one (taken 50 ms ago).
  for (int tick = 0; tick < 3; ++tick) {
    gate->Answer(false);
    now += milliseconds(50);
    ASSERT_TRUE(TickUntilAsked(4 + tick));
    EXPECT_EQ(vertical, 22) << "failed reads hold, tick " << tick;
  }
  gate->Answer(false);
  now += milliseconds(50);
  Update();
  EXPECT_EQ(vertical, 0) << "250 ms of failed reads";
}

TEST_F(Reader, ALevelAskedDuringABlockedReadReachesTheReadingBeforeTheNextRead) {
  ASSERT_TRUE(gate->AwaitAsked(1));
  tilt->Level();  // returns at once, with the read still blocked
  {
    std::lock_guard<std::mutex> lock(gate->Mutex);
    EXPECT_EQ(gate->Levels, 0) << "never during a read: the reading is the thread's";
  }
  gate->Answer(true, 30, 0);
  ASSERT_TRUE(gate->AwaitAsked(2));
  gate->Answer(true, 0, 0);
  ASSERT_TRUE(gate->AwaitAsked(3));
  std::lock_guard<std::mutex> lock(gate->Mutex);
  EXPECT_EQ(gate->LevelsAtReads, (std::vector<int>{0, 1, 1})) << "once, before the second read";
}

TEST_F(Reader, EndingNeverWaitsForABlockedReadAndTheSensorClosesWhenItReturns) {
  ASSERT_TRUE(gate->AwaitAsked(1));
  tilt.reset();  // the read is still blocked: this returns at once
  {
    std::lock_guard<std::mutex> lock(gate->Mutex);
    EXPECT_FALSE(gate->Closed) << "the reader still reads";
  }
  gate->Answer(true, 1, 1);
  std::unique_lock<std::mutex> lock(gate->Mutex);
  EXPECT_TRUE(gate->Await(lock, [&] { return gate->Closed; }))
      << "the read returned: the reader ends and closes the sensor";
}

TEST_F(Reader, EndingBetweenReadsClosesTheSensor) {
  ASSERT_TRUE(gate->AwaitAsked(1));
  gate->Answer(true, 1, 1);  // the first read returns; the next is 50 ms on
  tilt.reset();
  gate->Answer(true, 1, 1);  // should the next have begun all the same
  std::unique_lock<std::mutex> lock(gate->Mutex);
  EXPECT_TRUE(gate->Await(lock, [&] { return gate->Closed; }));
}

// Paced: each good reading makes the source's descriptor readable, and the dispatch for it
// hands that very reading to the steering; where readings stop, the deadline's dispatch hands
// it level, once. The loop is the test's own, over the descriptor and the deadline.
class PacedReader : public Reader {
 protected:
  PacedReader() {
    EXPECT_TRUE(tilt->Pace([this](const Tilt& steered) {
      ++ticks;
      held = steered;
      vertical = held.Vertical;
      horizontal = held.Horizontal;
    }));
    EXPECT_GE(tilt->Fd(), 0);
  }

  // Runs the loop until the ticks reach `count`, for 5 s at most.
  bool LoopUntilTicks(int count) {
    return RunLoopUntil(
        *tilt, [&] { return ticks >= count; }, Now);
  }

  int ticks = 0;
};

TEST_F(PacedReader, EachGoodReadingIsSteeredInTheLoopsTurnThatItWakes) {
  ASSERT_TRUE(gate->AwaitAsked(1));
  gate->Answer(true, 30, -25);
  ASSERT_TRUE(LoopUntilTicks(1));
  EXPECT_EQ(vertical, 30) << "the tick that the reading woke took it";
  EXPECT_EQ(horizontal, -25);
  ASSERT_TRUE(gate->AwaitAsked(2));
  gate->Answer(false);  // a failed read wakes nothing
  ASSERT_TRUE(gate->AwaitAsked(3));
  Turn(*tilt, 20, Now);
  EXPECT_EQ(ticks, 1);
  gate->Answer(true, -40, 5);
  ASSERT_TRUE(LoopUntilTicks(2));
  EXPECT_EQ(vertical, -40);
  EXPECT_EQ(horizontal, 5);
}

TEST_F(PacedReader, WhereReadingsStopTheLoopWakesAtTheDeadlineAndThatTickIsLevel) {
  ASSERT_TRUE(gate->AwaitAsked(1));
  gate->Answer(true, 30, -25);
  ASSERT_TRUE(LoopUntilTicks(1));
  ASSERT_TRUE(gate->AwaitAsked(2));  // this read stalls
  Turn(*tilt, 5, Now);
  EXPECT_EQ(ticks, 1) << "not before the deadline";
  now += milliseconds(250);  // the deadline, by the driven clock
  EXPECT_EQ(tilt->Deadline(), now);
  ASSERT_TRUE(LoopUntilTicks(2)) << "dispatched for the deadline";
  EXPECT_EQ(vertical, 0) << "level: the keys released";
  EXPECT_EQ(horizontal, 0);
  EXPECT_EQ(tilt->Deadline(), PolledTilt::Clock::time_point::max()) << "none until a reading";
  Turn(*tilt, 20, Now);
  EXPECT_EQ(ticks, 2) << "once: nothing more until a reading comes";
  gate->Answer(true, 22, 21);
  ASSERT_TRUE(LoopUntilTicks(3));
  EXPECT_EQ(vertical, 22) << "steering resumes with the next good reading";
}

TEST(UnthreadedReader, PacedWithoutAThreadTheLoopReadsAtEachPeriodOfItsTimer) {
  auto gate = std::make_shared<Gate>();
  PolledTilt tilt(std::make_unique<GatedReading>(gate), milliseconds(10), PolledTilt::Clock::now,
                  false);
  Tilt held;
  int ticks = 0;
  ASSERT_TRUE(tilt.Pace([&](const Tilt& steered) {
    held = steered;
    ++ticks;
  })) << "a sensor that cannot be read on a thread still paces the steering";
  ASSERT_GE(tilt.Fd(), 0) << "the timer";
  gate->Answer(true, 0, 3);  // answered before the read, which then returns at once
  ASSERT_TRUE(RunLoopUntil(tilt, [&] {
    if (ticks > 0 && gate->Asked == ticks) {
      gate->Answer(true, ticks, 3);
    }
    return ticks >= 3;
  }));
  EXPECT_EQ(gate->Asked, 3) << "one read a period, in the dispatch";
  EXPECT_EQ(held, (Tilt{3, 2}));
  EXPECT_FALSE(tilt.Pace([](const Tilt&) {})) << "paced once";
}

TEST(SmoothedReader, TheDeadlinesLevelIsNotSmoothedAndALevelRestartsTheFilter) {
  auto gate = std::make_shared<Gate>();
  now = {};
  PolledTilt tilt(std::make_unique<GatedReading>(gate), milliseconds(20), Now, false, true);
  Tilt held;
  // The filter's period is the time between the readings, as the deadline's clock has it.
  for (int reading = 0; reading < 3; ++reading) {
    now += milliseconds(20);
    gate->Answer(true, 0, 0);
    tilt.Read(held);
  }
  now += milliseconds(20);
  gate->Answer(true, 0, 60);  // a quick tilt of 15 degrees
  tilt.Read(held);
  EXPECT_GT(held.Horizontal, 20) << "past the dead zone's edge at the first reading";
  EXPECT_LT(held.Horizontal, 60) << "smoothed";
  gate->Answer(false);
  now += milliseconds(250);
  tilt.Read(held);
  EXPECT_EQ(held, (Tilt{})) << "the deadline: level at once";
  gate->Answer(true, 0, 44);
  tilt.Read(held);
  EXPECT_EQ(held.Horizontal, 44) << "the first reading after it passes as it is";
}

}  // namespace
