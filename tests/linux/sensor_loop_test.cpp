// The native program's sensor on GLib's loop: dispatched when its descriptor is readable and
// when its deadline comes, never otherwise; and taken back at the window's close, freed at
// once, or, where the close comes within its own dispatch, once that dispatch has returned.
#include <glib.h>
#include <gtest/gtest.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <chrono>
#include <memory>

#include "app/linux/SensorLoop.h"

namespace {

using Clock = TiltSource::Clock;
using std::chrono::milliseconds;

struct Flags {
  int Dispatches = 0;
  Clock::time_point At;  // of the last dispatch
  bool Freed = false;
  bool FreedInDispatch = false;
};

class StandIn final : public TiltSource {
 public:
  explicit StandIn(Flags& flags) : flags_(flags), fd_(eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC)) {}
  ~StandIn() override {
    flags_.Freed = true;
    close(fd_);
  }
  bool Read(Tilt&) override { return false; }
  void Level() override {}
  int Fd() const override { return fd_; }
  Clock::time_point Deadline() const override { return deadline; }
  bool Dispatch() override {
    ++flags_.Dispatches;
    flags_.At = Clock::now();
    std::uint64_t count = 0;
    [[maybe_unused]] const ssize_t got = read(fd_, &count, sizeof count);
    deadline = Clock::time_point::max();
    if (inDispatch) {
      inDispatch();
      flags_.FreedInDispatch = flags_.Freed;
    }
    return true;
  }
  void Wake() {
    const std::uint64_t one = 1;
    ASSERT_EQ(write(fd_, &one, sizeof one), static_cast<ssize_t>(sizeof one));
  }

  Clock::time_point deadline = Clock::time_point::max();
  std::function<void()> inDispatch;

 private:
  Flags& flags_;
  int fd_;
};

// Iterates the default context, waiting as it would, until `done` or 5 s.
template <class Done>
bool Iterate(Done done) {
  const auto end = Clock::now() + std::chrono::seconds(5);
  while (!done() && Clock::now() < end) {
    g_main_context_iteration(nullptr, TRUE);
  }
  return done();
}
void Idle(int turns) {
  for (int turn = 0; turn < turns; ++turn) {
    g_main_context_iteration(nullptr, FALSE);
  }
}

TEST(SensorLoop, DispatchedForItsDescriptorAndItsDeadlineAndOtherwiseNever) {
  Flags flags;
  auto owned = std::make_unique<StandIn>(flags);
  StandIn& sensor = *owned;
  Program::Release release = PutOnLoop(sensor);
  Idle(20);
  EXPECT_EQ(flags.Dispatches, 0) << "no news, no deadline";
  sensor.Wake();
  ASSERT_TRUE(Iterate([&] { return flags.Dispatches == 1; }));
  Idle(20);
  EXPECT_EQ(flags.Dispatches, 1) << "the news taken";
  const Clock::time_point deadline = Clock::now() + milliseconds(30);
  sensor.deadline = deadline;
  // Nothing else wakes the loop (but a guard, should it never wake by itself).
  const guint guard = g_timeout_add(
      5000, [](gpointer) -> gboolean { return G_SOURCE_CONTINUE; }, nullptr);
  ASSERT_TRUE(Iterate([&] { return flags.Dispatches == 2; })) << "the deadline's dispatch";
  EXPECT_GE(flags.At, deadline) << "not before it";
  EXPECT_LT(flags.At, deadline + std::chrono::seconds(4)) << "woken by the deadline, not the guard";
  g_source_remove(guard);
  release(std::move(owned));
  EXPECT_TRUE(flags.Freed) << "taken back outside its dispatch: freed at once";
  Idle(20);
  EXPECT_EQ(flags.Dispatches, 2);
}

TEST(SensorLoop, ASensorTakenBackWithinItsOwnDispatchIsFreedOnceItReturns) {
  Flags flags;
  auto owned = std::make_unique<StandIn>(flags);
  StandIn& sensor = *owned;
  Program::Release release = PutOnLoop(sensor);
  // As the window's close within a tick's nested loop (an error box) would take it back.
  sensor.inDispatch = [&] { release(std::move(owned)); };
  sensor.Wake();
  ASSERT_TRUE(Iterate([&] { return flags.Dispatches == 1; }));
  EXPECT_FALSE(flags.FreedInDispatch) << "not under its own dispatch's feet";
  EXPECT_TRUE(flags.Freed) << "freed once the dispatch returned";
  Idle(20);
  EXPECT_EQ(flags.Dispatches, 1) << "and off the loop";
}

}  // namespace
