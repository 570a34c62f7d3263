// The Windows program in the notification area (--tray), over the host's shell: the icon, its
// look and tip, its menu and what each item does, the window hidden and shown, the menu's
// focus, Explorer's restart; and --autostart on|off over the host's registry.
#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "app/Options.h"
#include "platform/host/Registry.h"
#include "platform/host/Shell.h"
#include "tests/program_fixture.h"

namespace {

using headless::Input;

// Whether the key stream leaves Left down now.
bool LeftHeld() {
  // Replays the whole recorded stream, and each Left event overwrites the one before, so the last
  // one decides. A stream with no Left event reads as up.
  bool held = false;
  for (const host::KeyEvent& event : host::KeyboardInput()) {
    if (event.VirtualKey == VK_LEFT) {
      held = (event.Flags & KEYEVENTF_KEYUP) == 0;
    }
  }
  return held;
}

// A box's first paragraph on one line, as it was said before the box wrapped it.
std::string Said(const headless::ErrorBox& box) {
  // Without a blank line find gives npos, and substr then keeps the whole text.
  std::string text = box.Text.substr(0, box.Text.find("\n\n"));
  std::replace(text.begin(), text.end(), '\n', ' ');
  return text;
}

constexpr wchar_t kRunKey[] = L"Software\\Microsoft\\Windows\\CurrentVersion\\Run";

// Plays menu picks, clicks and probes against a program run. A test queues its steps by time,
// RunProgram plays them, and the vectors that the probes filled are checked afterwards.
class TrayTest : public ProgramTest {
 protected:
  void SetUp() override {
    ProgramTest::SetUp();
    host::ResetShell();
    host::ResetRegistry();
    // Pick comes after ResetShell, here and wherever a test resets the shell between two runs, so
    // that the fixture's answer to menus is in place for the run that follows.
    Pick();
  }
  void TearDown() override {
    ProgramTest::TearDown();
    host::ResetShell();
    host::ResetRegistry();
  }

  // Each menu shown takes the next of `picks`, "" for none.
  void Pick() {
    // The items are recorded first, then the hook runs, and only then is the pick read, so a test
    // sees the menu even where nothing is chosen in it.
    host::PickFromMenu([this](const std::vector<host::MenuItem>& items) {
      menus.push_back(items);
      if (whileOpen) {
        whileOpen();
      }
      // Copied out before pop_front, which destroys the element in the queue.
      std::wstring pick = picks.empty() ? L"" : picks.front();
      if (!picks.empty()) {
        picks.pop_front();
      }
      return pick;
    });
  }

  // A right click on the icon at `at`, and the menu's item `label` chosen.
  void MenuAt(headless::Millis at, const std::wstring& label) {
    // The label joins the queue one millisecond before its click, so it is there when the menu
    // asks. It is captured by value because the probe runs long after this call has returned.
    headless::ScheduleProbe(at - 1, [this, label] { picks.push_back(label); });
    headless::Schedule(at, {Input::TrayRightClick});
  }
  // The icon's tip and picture, when the probe runs at `at`.
  void LookAt(headless::Millis at, std::vector<std::wstring>& looks) const {
    // The vector is captured by reference and filled during RunProgram, so it has to outlive the
    // run. "none" stands for no icon at all, which keeps one entry per probe and the order of the
    // entries readable.
    headless::ScheduleProbe(at, [&looks] {
      looks.push_back(host::TrayIcons().empty()
                          ? L"none"
                          : host::TrayIcons()[0].Icon + L" " + host::TrayIcons()[0].Tip);
    });
  }

  // Whether Left is held when the probe runs at `at`.
  static void HeldAt(headless::Millis at, std::vector<bool>& held) {
    headless::ScheduleProbe(at, [&held] { held.push_back(LeftHeld()); });
  }

  // Labels for the menus still to come, the next one at the front.
  std::deque<std::wstring> picks;
  // The items of each menu in the order shown, those closed without a choice included.
  std::vector<std::vector<host::MenuItem>> menus;
  // Runs inside the menu callback, while the program is still waiting for the menu to return.
  // Empty means no hook.
  std::function<void()> whileOpen;
};

// Ticks fall on multiples of 50, and the probes sit a few milliseconds after an event or a tick,
// so each one sees the effect of that step alone.
TEST_F(TrayTest, TheIconsMenuPausesLevelsShowsAndQuitsThroughTheRequestsOfAnotherStart) {
  auto& driver = InstallShockMgr();
  driver.SetTilt(0, 30);  // Left held from 50
  std::vector<std::wstring> looks;
  std::vector<bool> held;
  std::vector<bool> shown;
  const auto visible = [&shown](headless::Millis at) {
    headless::ScheduleProbe(at, [&shown] { shown.push_back(MainForm->Visible); });
  };
  LookAt(30, looks);
  visible(30);
  HeldAt(55, held);
  MenuAt(60, L"Pause");  // every key up at once
  LookAt(70, looks);
  // At 70 the next tick, at 100, has not come yet, so a released Left can only be the pause's own
  // doing.
  HeldAt(70, held);
  MenuAt(110, L"Pause");  // steers again: Left at 150
  LookAt(120, looks);
  HeldAt(155, held);
  MenuAt(160, L"Level here");  // the tilt of 30 is level from 200: Left up
  HeldAt(205, held);
  MenuAt(260, L"Show window");
  visible(270);
  // The run has to go on after this: the double click at 360 and the menu at 410 still find the
  // icon.
  headless::Schedule(310, {Input::CloseBox});  // hidden again, still steering
  visible(320);
  headless::Schedule(360, {Input::TrayDoubleClick});
  visible(370);
  MenuAt(410, L"Quit");
  // Everything above is only queued; it plays out inside this call, and the vectors are complete
  // when it returns.
  EXPECT_EQ(RunProgram("--tray"), 0);

  EXPECT_EQ(held, (std::vector<bool>{true, false, true, false}))
      << "Left at 50, up at the pause at 60, Left again at 150, up at 200 once levelled";
  EXPECT_FALSE(LeftHeld());
  EXPECT_EQ(looks, (std::vector<std::wstring>{L"MAINICON tiltkeys: steering",
                                              L"PAUSEDICON tiltkeys: paused",
                                              L"MAINICON tiltkeys: steering"}));
  EXPECT_EQ(shown, (std::vector<bool>{false, true, false, true}))
      << "hidden from the start; shown by the menu; hidden by the close box; shown by a double "
         "click";
  // Menus opened at 60, 110, 160, 260 and 410; the double click at 360 opens none. An ASSERT,
  // because the checks below index into the list.
  ASSERT_EQ(menus.size(), 5u);
  // MF_STRING is 0 in the Windows headers, so it cannot be tested as a bit. The flags are compared
  // whole, and a greyed item, for instance, would show as "(other flags)" and fail the comparison.
  const auto labels = [](const std::vector<host::MenuItem>& items) {
    std::vector<std::wstring> all;
    for (const host::MenuItem& item : items) {
      all.push_back(item.Label + (item.Flags == (MF_STRING | MF_CHECKED) ? L" (checked)"
                                  : item.Flags == MF_STRING              ? L""
                                                                         : L" (other flags)"));
    }
    return all;
  };
  EXPECT_EQ(labels(menus[0]),
            (std::vector<std::wstring>{L"Pause", L"Level here", L"Show window", L"Quit"}));
  EXPECT_EQ(labels(menus[1]),
            (std::vector<std::wstring>{L"Pause (checked)", L"Level here", L"Show window", L"Quit"}))
      << "checked while paused";
  EXPECT_TRUE(host::TrayIcons().empty()) << "the icon goes with the program";
  // Each menu that was created has been destroyed too, the one that chose Quit included.
  EXPECT_EQ(host::OpenMenus(), 0);
  EXPECT_TRUE(headless::ErrorBoxes().empty());
}

// Windows closes a popup menu at a click elsewhere only if its owner was made the foreground
// window first, and a message posted after TrackPopupMenu lets the next menu work. Hence the exact
// order, with one AppendMenuW for each of the four items.
TEST_F(TrayTest, EachMenuIsBuiltShownAndDestroyedInTheOrderThatLetsItCloseAtAClickElsewhere) {
  InstallShockMgr();
  // Drops the calls made while the program started, so that the list checked at 70 begins with the
  // menu.
  headless::ScheduleProbe(40, [] { host::ClearShellCalls(); });
  MenuAt(60, L"");  // closed with nothing chosen
  // Checked during the run, since the menu at 110 and the icon's removal add further calls.
  headless::ScheduleProbe(70, [] {
    EXPECT_EQ(host::ShellCalls(),
              (std::vector<std::string>{"CreatePopupMenu", "AppendMenuW", "AppendMenuW",
                                        "AppendMenuW", "AppendMenuW", "SetForegroundWindow",
                                        "TrackPopupMenu", "PostMessageW WM_NULL", "DestroyMenu"}));
    EXPECT_FALSE(MainForm->Visible) << "nothing chosen, nothing done";
    host::ClearShellCalls();
  });
  MenuAt(110, L"Quit");
  EXPECT_EQ(RunProgram("--tray"), 0);
  // The icon is deleted last, after the menu that chose Quit is gone.
  EXPECT_EQ(host::ShellCalls().back(), "Shell_NotifyIconW NIM_DELETE");
}

TEST_F(TrayTest, WhileTheMenuIsOpenWhatWasHeldIsLetGoAndNothingIsSentUntilItCloses) {
  auto& driver = InstallShockMgr();
  driver.SetTilt(0, 30);
  std::vector<bool> held;
  std::size_t eventsAtOpen = 0;
  // Taken as the menu opens: Left must be up already, and the size of the stream is the mark
  // against which the two ticks below are measured.
  whileOpen = [&] {
    held.push_back(LeftHeld());
    eventsAtOpen = host::KeyboardInput().size();
    // The menu's modal loop runs the program's timer on.
    MainForm->TimerTimer(nullptr);
    MainForm->TimerTimer(nullptr);
  };
  MenuAt(60, L"");
  // One millisecond after the menu and well before the tick at 100, so any growth of the stream
  // would come from the two ticks in the hook. Clearing the hook keeps the Quit menu at 160 from
  // adding a fourth entry to held.
  headless::ScheduleProbe(61, [&] {
    whileOpen = nullptr;
    EXPECT_EQ(host::KeyboardInput().size(), eventsAtOpen) << "two ticks while it was open sent "
                                                             "nothing";
  });
  HeldAt(95, held);
  HeldAt(105, held);
  MenuAt(160, L"Quit");
  EXPECT_EQ(RunProgram("--tray"), 0);
  // The first entry comes from the hook at 60, the other two from the probes at 95 and 105, either
  // side of the tick at 100.
  EXPECT_EQ(held, (std::vector<bool>{false, false, true}))
      << "Left let go as the menu opens; held again from the first tick after it closed (100)";
  EXPECT_FALSE(LeftHeld()) << "let go at Quit";
}

TEST_F(TrayTest, TheTipFollowsTheProfileAndTheIconSaysWhereNoSensorIsThere) {
  // No device and no Sensor API accelerometer: no sensor.
  std::vector<std::wstring> looks;
  LookAt(30, looks);
  MenuAt(60, L"Pause");
  // Paused by now, yet the look is unchanged: the missing sensor takes precedence over the pause
  // in both icon and tip.
  LookAt(70, looks);
  MenuAt(110, L"Quit");
  EXPECT_EQ(RunProgram("--tray"), 0);
  EXPECT_EQ(looks, (std::vector<std::wstring>{L"NOSENSORICON tiltkeys: no sensor",
                                              L"NOSENSORICON tiltkeys: no sensor"}));

  // A second run within one test needs the state of the first cleared, and Pick again after the
  // shell's reset.
  headless::Reset();
  host::ResetShell();
  host::ResetDesktop();
  Pick();
  InstallShockMgr();
  const HWND maze = host::AddWindow({L"MazeWindow", 7, L"C:\\Games\\maze.exe"});
  // In front before the program starts, so the first look already finds the maze profile.
  host::SetForeground(maze);
  // The --tray stands above the first section and so belongs to the program; --keys belongs to the
  // maze profile.
  appData.Write("--tray\n[maze]\nfor = exe:maze.exe\n--keys wasd\n");
  looks.clear();
  LookAt(30, looks);
  // For 5 ms no window is in front, as can happen while Windows switches between two. The editor
  // that follows matches no profile, so the tip at 110 names the defaults.
  headless::ScheduleProbe(40, [] { host::SetForeground(nullptr); });
  headless::ScheduleProbe(45, [] {
    host::SetForeground(host::AddWindow({L"Editor", 8, L"C:\\Windows\\notepad.exe"}));
  });
  LookAt(110, looks);
  MenuAt(160, L"Quit");
  EXPECT_EQ(RunProgram(), 0) << "--tray from the settings file";
  EXPECT_EQ(looks, (std::vector<std::wstring>{L"MAINICON tiltkeys: steering (maze)",
                                              L"MAINICON tiltkeys: steering (the defaults)"}));
}

TEST_F(TrayTest, AnExplorerThatStartsAnewGetsTheIconBackAndOneThatIsNotThereYetLeavesTheWindow) {
  InstallShockMgr();
  std::vector<std::wstring> looks;
  // The icon vanishes with Explorer, and the probe at 45 sees none until the taskbar announces
  // itself at 50.
  headless::ScheduleProbe(40, [] { host::EndExplorer(); });
  LookAt(45, looks);
  headless::Schedule(50, {Input::TaskbarCreated});
  LookAt(55, looks);
  MenuAt(110, L"Quit");
  EXPECT_EQ(RunProgram("--tray"), 0);
  EXPECT_EQ(looks, (std::vector<std::wstring>{L"none", L"MAINICON tiltkeys: steering"}));

  // No notification area at the start: the window is shown, and the icon comes with one.
  headless::Reset();
  host::ResetShell();
  Pick();
  InstallShockMgr();
  // After ResetShell and before RunProgram, so that the program's first attempt to add its icon
  // already fails.
  host::SetShellRunning(false);
  std::vector<bool> shown;
  headless::ScheduleProbe(30, [&shown] { shown.push_back(MainForm->Visible); });
  headless::ScheduleProbe(40, [] { host::SetShellRunning(true); });
  headless::Schedule(50, {Input::TaskbarCreated});
  LookAt(55, looks);
  QuitAt(110);
  EXPECT_EQ(RunProgram("--tray"), 0);
  EXPECT_EQ(shown, std::vector<bool>{true});
  // The looks of the first run are still in the vector, so only the last entry belongs to this
  // one.
  EXPECT_EQ(looks.back(), L"MAINICON tiltkeys: steering");
}

TEST_F(TrayTest, AnotherStartsRequestReachesTheProgramWhoseWindowIsHidden) {
  InstallShockMgr().SetTilt(0, 30);
  std::vector<bool> held;
  std::vector<std::wstring> looks;
  HeldAt(55, held);
  headless::Schedule(60, {Input::Request, kToggleRequest});  // tiltkeys --toggle
  // Before the tick at 100, so the toggle itself let the key go, without waiting for a tick.
  HeldAt(70, held);
  LookAt(70, looks);
  MenuAt(110, L"Quit");
  EXPECT_EQ(RunProgram("--tray"), 0);
  EXPECT_EQ(held, (std::vector<bool>{true, false}));
  EXPECT_EQ(looks, std::vector<std::wstring>{L"PAUSEDICON tiltkeys: paused"}) << "the icon too";
}

TEST_F(TrayTest, WithoutTrayThereIsNoIconAndNoShellCallAtAll) {
  InstallShockMgr();
  QuitAt(110);
  EXPECT_EQ(RunProgram(), 0);
  // Not even a removal at the end: a program that added no icon asks the shell for nothing.
  EXPECT_TRUE(host::ShellCalls().empty());
  EXPECT_TRUE(host::TrayIcons().empty());
}

TEST_F(TrayTest, AutostartOnWritesTheQuotedPathWithTrayAndOffRemovesItOrSaysItWasNotSet) {
  // The folder has a space in its name, so without the quotes the command line would break off at
  // "C:\Program".
  host::SetModulePath(L"C:\\Program Files\\tiltkeys\\tiltkeys.exe");
  EXPECT_EQ(RunProgram("--autostart on"), 0);
  EXPECT_EQ(host::RegistryValue(kRunKey, L"tiltkeys"),
            L"\"C:\\Program Files\\tiltkeys\\tiltkeys.exe\" --tray");
  EXPECT_EQ(RunProgram("--autostart=off"), 0);
  // The value itself is gone, not merely set to an empty string.
  EXPECT_EQ(host::RegistryValue(kRunKey, L"tiltkeys"), std::nullopt);
  // Nothing is left to remove now; that is reported but still counts as success, with exit code 0.
  EXPECT_EQ(RunProgram("--autostart off"), 0);
  // One box from each of the three runs, since nothing resets the list between them.
  ASSERT_EQ(headless::ErrorBoxes().size(), 3u);
  EXPECT_EQ(Said(headless::ErrorBoxes()[0]),
            "tiltkeys starts at each login, in the tray: the value tiltkeys under "
            "HKCU\\Software\\Microsoft\\Windows\\CurrentVersion\\Run is \"C:\\Program "
            "Files\\tiltkeys\\tiltkeys.exe\" --tray.");
  EXPECT_EQ(Said(headless::ErrorBoxes()[1]),
            "tiltkeys no longer starts at login: the value tiltkeys under "
            "HKCU\\Software\\Microsoft\\Windows\\CurrentVersion\\Run is removed.");
  EXPECT_EQ(Said(headless::ErrorBoxes()[2]),
            "Starting at login was not set: "
            "HKCU\\Software\\Microsoft\\Windows\\CurrentVersion\\Run has no value tiltkeys.");
  for (const headless::ErrorBox& box : headless::ErrorBoxes()) {
    EXPECT_TRUE(box.Information) << box.Text;
  }
  // Each registry key that was opened has been closed again.
  EXPECT_EQ(host::OpenKeys(), 0);
  EXPECT_TRUE(headless::Windows().empty()) << "an action: no window";
}

TEST_F(TrayTest, AutostartKeepsAPathLongerThanMaxPathWholeAndSaysWhereItCannotWrite) {
  // 3 + 300 + 13 = 316 characters, beyond the 260 of MAX_PATH, so a fixed buffer of that size
  // would cut the path short.
  const std::wstring deep = L"D:\\" + std::wstring(300, L'x') + L"\\tiltkeys.exe";
  host::SetModulePath(deep);
  EXPECT_EQ(RunProgram("--autostart on"), 0);
  EXPECT_EQ(host::RegistryValue(kRunKey, L"tiltkeys"), L"\"" + deep + L"\" --tray");

  // An older value is put in place first, so that the last check can tell a refused write or
  // removal from one that did half its work.
  host::SetRegistryValue(kRunKey, L"tiltkeys", L"\"C:\\old\\tiltkeys.exe\" --tray");
  host::DenyRegistryWrites(kRunKey);
  EXPECT_EQ(RunProgram("--autostart on"), 1);
  EXPECT_EQ(RunProgram("--autostart off"), 1);
  // The first box is the successful run's, so the two failures are at 1 and 2. Error 5 is Windows'
  // "access denied".
  ASSERT_EQ(headless::ErrorBoxes().size(), 3u);
  EXPECT_EQ(Said(headless::ErrorBoxes()[1]),
            "tiltkeys cannot write the value tiltkeys under "
            "HKCU\\Software\\Microsoft\\Windows\\CurrentVersion\\Run (error 5).");
  EXPECT_FALSE(headless::ErrorBoxes()[1].Information);
  EXPECT_EQ(Said(headless::ErrorBoxes()[2]),
            "tiltkeys cannot remove the value tiltkeys under "
            "HKCU\\Software\\Microsoft\\Windows\\CurrentVersion\\Run (error 5).");
  EXPECT_EQ(host::RegistryValue(kRunKey, L"tiltkeys"), L"\"C:\\old\\tiltkeys.exe\" --tray")
      << "as it was";
  EXPECT_EQ(host::OpenKeys(), 0);
}

TEST_F(TrayTest, AutostartTakesOnOrOffAloneAndTrayIsTheProgramsNotAProfiles) {
  const struct {
    std::string CommandLine;
    std::string Said;
  } kCases[] = {
      {"--autostart", "--autostart needs on or off"},
      {"--autostart yes", "--autostart takes on or off, not 'yes'"},
      {"--autostart on --tray", "--autostart takes no other option"},
      {"--view --autostart=off", "--autostart takes no other option"},
  };
  for (const auto& c : kCases) {
    // Clears the boxes of the case before, so that exactly one is expected each time.
    headless::Reset();
    // Exit code 2 is for a command line or settings file that is wrong, 1 for an action that
    // failed.
    EXPECT_EQ(RunProgram(c.CommandLine), 2) << c.CommandLine;
    ASSERT_EQ(headless::ErrorBoxes().size(), 1u) << c.CommandLine;
    EXPECT_EQ(Said(headless::ErrorBoxes()[0]), c.Said);
  }
  // All four command lines were refused before the registry was touched at all.
  EXPECT_TRUE(host::RegistryCalls().empty());

  headless::Reset();
  const std::string file = appData.Write("[racing]\nfor = exe:racer.exe\n--tray\n");
  EXPECT_EQ(RunProgram(), 2);
  ASSERT_EQ(headless::ErrorBoxes().size(), 1u);
  EXPECT_EQ(Said(headless::ErrorBoxes()[0]),
            file +
                ":3: --tray is the program's, not a game's: give it at the file's top, before "
                "the first profile");
}

}  // namespace
