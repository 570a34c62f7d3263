// Pausing the steering: --pause, --resume and --toggle as requests to the program that runs,
// --start-paused, and what a pause lets go of at once (the keys, the stick, the pointer) while
// the sensor is read on.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/Options.h"
#include "tests/program_fixture.h"

namespace {

using headless::Input;

// In both lists the order of events counts, as the tests compare whole sequences. A tick that
// holds Left presses it again and lets go of Up and Down; Right has no event of its own in it. A
// release names all four keys, so the two lists can't be mistaken for each other.
const std::vector<host::KeyEvent> kLeftHeld = {KeyDown(VK_LEFT), KeyUp(VK_UP), KeyUp(VK_DOWN)};
const std::vector<host::KeyEvent> kAllUp = {KeyUp(VK_LEFT), KeyUp(VK_RIGHT), KeyUp(VK_UP),
                                            KeyUp(VK_DOWN)};

// Joins what several ticks and releases send into one sequence, in the order given, so that an
// expected run reads as a list of its steps.
std::vector<host::KeyEvent> Joined(std::initializer_list<std::vector<host::KeyEvent>> parts) {
  std::vector<host::KeyEvent> all;
  for (const auto& part : parts) {
    all.insert(all.end(), part.begin(), part.end());
  }
  return all;
}

using PauseTest = ProgramTest;

TEST_F(PauseTest, APauseReleasesEveryKeyAtOnceReadsOnAndAResumeSteersAgain) {
  auto& driver = InstallShockMgr<ObservedShockMgr>();
  driver.SetTilt(0, 30);  // Left held
  std::vector<host::KeyEvent> atPause;
  headless::Schedule(60, {Input::Request, kPauseRequest});
  // One past the request and well before the tick at 100: whatever releases the keys by now is the
  // pause itself and not a later tick. The events are copied, since the record goes on growing
  // after the probe.
  headless::ScheduleProbe(61, [&atPause] { atPause = host::KeyboardInput(); });
  headless::Schedule(210, {Input::Request, kResumeRequest});
  QuitAt(260);
  EXPECT_EQ(RunProgram(), 0);
  EXPECT_EQ(atPause, Joined({kLeftHeld, kAllUp})) << "50: Left; 60: paused, every key up at once";
  EXPECT_EQ(host::KeyboardInput(), Joined({kLeftHeld, kAllUp, kLeftHeld, kAllUp}))
      << "nothing at 100, 150 and 200; resumed at 210, Left again at 250; let go at Quit";
  int reads = 0;
  for (const auto& request : driver.Seen) {
    // Both bounds are strict, and ticks come every 50, so the reads at 100, 150 and 200 count
    // while those at 50 and 250 stay out.
    reads += request.At > 60 && request.At < 210 ? 1 : 0;
  }
  EXPECT_EQ(reads, 3) << "the sensor is read on while paused, once a tick";
  EXPECT_TRUE(headless::ErrorBoxes().empty());
}

TEST_F(PauseTest, ToggleSwitchesAndRepeatedRequestsChangeNothing) {
  InstallShockMgr().SetTilt(0, 30);
  headless::Schedule(60, {Input::Request, kToggleRequest});   // paused
  headless::Schedule(70, {Input::Request, kPauseRequest});    // still paused: nothing more
  headless::Schedule(110, {Input::Request, kToggleRequest});  // resumed
  headless::Schedule(120, {Input::Request, kResumeRequest});  // still steering
  headless::Schedule(160, {Input::Request, kToggleRequest});  // paused again
  QuitAt(210);
  EXPECT_EQ(RunProgram(), 0);
  // A repeated request that did act would show here as one more list of key releases. The toggle
  // at 110 sends nothing by itself: Left comes back with the tick at 150.
  EXPECT_EQ(host::KeyboardInput(), Joined({kLeftHeld, kAllUp, kLeftHeld, kAllUp}))
      << "50: Left; 60: up; 150: Left; 160: up; 200: nothing";
}

TEST_F(PauseTest, ALevelWhilePausedAppliesAtOnceForTheTicksAfterTheResume) {
  auto& driver = InstallShockMgr();
  driver.SetTilt(0, 30);
  headless::Schedule(60, {Input::Request, kPauseRequest});
  headless::Schedule(70, {Input::Request, kLevelRequest});  // 30 is level from the next read
  headless::Schedule(160, {Input::Request, kResumeRequest});
  QuitAt(210);
  EXPECT_EQ(RunProgram(), 0);
  // The three releases in a row have three causes: the pause at 60, the level tick at 200 and Quit
  // at 210. A level tick sends its key-ups even when no key is held.
  EXPECT_EQ(host::KeyboardInput(), Joined({kLeftHeld, kAllUp, kAllUp, kAllUp}))
      << "resumed at 160, the tilt of 30 is level at 200: every key up, none down; and at Quit";
}

TEST_F(PauseTest, StartPausedSteersNothingUntilItIsResumed) {
  InstallShockMgr().SetTilt(0, 30);
  headless::Schedule(160, {Input::Request, kToggleRequest});
  QuitAt(210);
  EXPECT_EQ(RunProgram("--start-paused"), 0);
  EXPECT_EQ(host::KeyboardInput(), Joined({kLeftHeld, kAllUp}))
      << "nothing at 50, 100, 150; Left at 200, let go at Quit";

  // The keyboard record is cleared separately, or the first run's events would still be in it and
  // the check for an empty record below would fail.
  headless::Reset();
  host::ClearKeyboardInput();
  appData.Write("--start-paused\n");
  InstallShockMgr().SetTilt(0, 30);
  QuitAt(110);
  EXPECT_EQ(RunProgram(), 0);
  EXPECT_TRUE(host::KeyboardInput().empty())
      << "--start-paused from the settings file; nothing held, nothing let go at Quit";

  // The settings file still says --start-paused from the run before, which is what the command
  // line has to overrule here. The keyboard record needs no clearing, having just been found
  // empty.
  headless::Reset();
  InstallShockMgr().SetTilt(0, 30);
  QuitAt(60);
  EXPECT_EQ(RunProgram("--no-start-paused"), 0);
  EXPECT_EQ(host::KeyboardInput(), Joined({kLeftHeld, kAllUp}))
      << "the command line's --no- form wins";
}

TEST_F(PauseTest, APausedPointerStaysStill) {
  InstallShockMgr().SetTilt(-35, 50);
  headless::Schedule(60, {Input::Request, kPauseRequest});
  headless::Schedule(160, {Input::Request, kResumeRequest});
  QuitAt(210);
  EXPECT_EQ(RunProgram("--mouse"), 0);
  // The second tilt value drives the pointer sideways and the first up or down. Past a dead zone
  // of 20 the tilts of 50 and 35 leave 30 and 15, and the moves of 24 and 12 keep that ratio.
  const host::PointerMove move{-24, 12, MOUSEEVENTF_MOVE};
  EXPECT_EQ(host::PointerInput(), (std::vector<host::PointerMove>{move, move}))
      << "50 and 200; no move at the pause itself, none while paused";
}

TEST_F(PauseTest, ARequestDuringTheCloseIsNotTaken) {
  InstallShockMgr().SetTilt(0, 30);
  // No QuitAt here: the posted close has to end the run by itself. Both events are due at 60, so
  // the order of these two lines decides which comes first.
  headless::Schedule(60, {Input::PostedClose});
  headless::Schedule(60, {Input::Request, kPauseRequest});  // posted behind the close
  EXPECT_EQ(RunProgram(), 0);
  EXPECT_EQ(host::KeyboardInput(), Joined({kLeftHeld, kAllUp}))
      << "the close lets go, and a pause after it does nothing more";
  EXPECT_TRUE(headless::ErrorBoxes().empty());
}

// A sensor that always reads the same tilt.
class Still final : public TiltSource {
 public:
  bool Read(Tilt& tilt) override {
    tilt = {40, -40};
    return true;
  }
  void Level() override {}
};

TEST(Pause, TheOutputIsLevelledOnceAtThePauseAndHearsNothingUntilTheNextTickAfterTheResume) {
  // Declared before the program, because the output made below keeps writing to this list for as
  // long as the program has it.
  std::vector<Tilt> steered;
  Program program([](std::chrono::milliseconds) { return std::make_unique<Still>(); },
                  [&steered] { return std::make_unique<RecordedOutput>(steered); });
  // Paused before Start, there is no steering to let go of yet, so this pause leaves no level tilt
  // in the list, unlike the one after the second tick.
  program.Pause(true);  // --start-paused
  program.Start(std::chrono::milliseconds(50));
  program.Tick();
  program.Pause(false);
  program.Tick();
  program.Pause(true);
  // The second pause in a row must add no second level tilt; the list would then have four entries
  // instead of three.
  program.Pause(true);
  program.Tick();
  program.ScreenTurned(1);  // a turn while paused: nothing to release again
  program.Pause(false);
  program.Tick();
  const std::vector<Tilt> expected = {{40, -40}, {}, {40, -40}};
  EXPECT_EQ(steered, expected) << "nothing while started paused; the tilt; level once at the "
                                  "pause; the tilt after the resume";
  program.Stop();
}

}  // namespace
