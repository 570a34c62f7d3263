// The Windows program's command line: how it is split, a bad option or --help in a message box
// before anything else happens, and options that reach the ticks.
#include "app/CommandLine.h"

#include <algorithm>
#include <string>
#include <vector>

#include "app/Help.h"
#include "tests/program_fixture.h"

namespace {

// A box's text as it reads, its lines joined: the program breaks a box's long lines at their
// spaces (never within an option's name), each line at most kBoxWidth characters but for a
// word that is longer on its own.
std::string Shown(const headless::ErrorBox& box) {
  std::string text;
  std::size_t from = 0;
  // `<=` rather than `<`, so that an empty text, or one that ends in a newline, still gives its
  // last empty line; after that line `from` is the size plus one and the loop ends.
  while (from <= box.Text.size()) {
    const std::size_t end = std::min(box.Text.find('\n', from), box.Text.size());
    const std::string line = box.Text.substr(from, end - from);
    EXPECT_TRUE(line.size() <= kBoxWidth || line.find(' ') == std::string::npos)
        << "a line the box would break itself: '" << line << "'";
    // A lone newline is a wrap and becomes a space; a blank line keeps both its newlines. "a\nb"
    // reads "a b", while "a\n\nb" stays as it is: "a" sees a second newline after its own, and the
    // empty line between adds the other. The last line adds nothing.
    const bool paragraph = end + 1 < box.Text.size() && box.Text[end + 1] == '\n';
    text += line + (end == box.Text.size() ? "" : paragraph || line.empty() ? "\n" : " ");
    from = end + 1;
  }
  return text;
}

using headless::Input;

// Blanks and tabs separate, quotes may open in the middle of a word, and an unclosed quote runs to
// the end. Backslashes are special only before a quote: in \\"c d" the two make one and the quote
// then opens, giving \c d, while in \"x\" both quotes are escaped and stay. A doubled quote inside
// quotes is one quote, and "" alone is an empty argument.
TEST(CommandLine, SplitsAsTheCRuntimeDoes) {
  const struct {
    const char* Line;
    std::vector<std::string> Args;
  } cases[] = {
      {"", {}},
      {"   \t ", {}},
      {"--pulse", {"--pulse"}},
      {"  --keys   wasd\t--pulse ", {"--keys", "wasd", "--pulse"}},
      {"--keys \"a, d, w, s\"", {"--keys", "a, d, w, s"}},
      {"\"--dead-zone\"=\"30\"", {"--dead-zone=30"}},
      {"a\\b \\\\\"c d\"", {"a\\b", "\\c d"}},
      {"\\\"x\\\"", {"\"x\""}},
      {"\"a \"\"b\"\"\"", {"a \"b\""}},
      {"\"open", {"open"}},
      {"\"\"", {""}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(SplitCommandLine(c.Line), c.Args) << c.Line;
  }
  EXPECT_TRUE(SplitCommandLine(nullptr).empty());
}

using CommandLineProgramTest = ProgramTest;

// The cases cover an unknown option, a stray word, a bad value, a missing value and an option
// given without the one it depends on.
TEST_F(CommandLineProgramTest, ABadOptionIsABoxThatNamesItThenExitTwoWithNothingOpened) {
  const struct {
    const char* Line;
    const char* Says;
  } cases[] = {
      {"--frobnicate", "unknown option '--frobnicate'"},
      {"--pulse extra", "unknown option 'extra'"},
      {"--keys ijkl", "--keys takes arrows, wasd or four key names"},
      {"--dead-zone", "--dead-zone needs a number of counts"},
      {"--full-tilt 90", "--full-tilt is for --pulse"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Line);
    // The fixture cleans up once a test, not once a case, so the last line's boxes and device
    // calls go here. The driver is registered after the device reset: with one there to open, the
    // empty call list below means something.
    headless::Reset();
    host::ResetDevices();
    InstallShockMgr();
    EXPECT_EQ(RunProgram(c.Line), 2);
    ASSERT_EQ(headless::ErrorBoxes().size(), 1u);
    const headless::ErrorBox& box = headless::ErrorBoxes()[0];
    // Shown undoes the wrapping first, since a line break could fall inside the phrase looked for.
    EXPECT_NE(Shown(box).find(c.Says), std::string::npos) << Shown(box);
    EXPECT_NE(Shown(box).find("usage: tiltkeys"), std::string::npos) << Shown(box);
    EXPECT_NE(Shown(box).find("[--keys arrows|wasd|L,R,U,D]"), std::string::npos) << Shown(box);
    EXPECT_EQ(box.Caption, Application->Title);
    EXPECT_FALSE(box.Information);
    EXPECT_TRUE(host::DeviceCalls().empty()) << "no device opened";
    EXPECT_TRUE(headless::Windows().empty()) << "no window";
    EXPECT_EQ(MainForm, nullptr);
  }
}

// --help wins over the unknown option after it: exit 0 and an information box, where --frobnicate
// alone gives 2 and an error box.
TEST_F(CommandLineProgramTest, HelpIsTheUsageInAnInformationBoxThenExitZero) {
  InstallShockMgr();
  EXPECT_EQ(RunProgram("--pulse --help --frobnicate"), 0);
  ASSERT_EQ(headless::ErrorBoxes().size(), 1u);
  const headless::ErrorBox& box = headless::ErrorBoxes()[0];
  EXPECT_TRUE(box.Information);
  for (const char* option :
       {"usage: tiltkeys", "[--keys arrows|wasd|L,R,U,D]", "[--dead-zone N]", "[--pulse]",
        "[--full-tilt M]", "[--scan-codes]", "[--config FILE]", "[--level|", "[--help]"}) {
    EXPECT_NE(Shown(box).find(option), std::string::npos) << option;
  }
  EXPECT_NE(Shown(box).find("Settings: " + appData.DefaultFile() + " (not there; none is needed)."),
            std::string::npos)
      << Shown(box);
  EXPECT_NE(Shown(box).find("README.txt"), std::string::npos) << "where the rest is";
  // It fits a 1024 x 768 screen with its taskbar, at the 13 pixels a line of Wine's box: no
  // more than 40 lines; and no line breaks within an option's brackets.
  std::size_t lines = 1;
  std::size_t from = 0;
  for (std::size_t end = 0;
       (end = box.Text.find('\n', from)) != std::string::npos || from <= box.Text.size();
       from = end + 1) {
    end = std::min(end, box.Text.size());
    const std::string line = box.Text.substr(from, end - from);
    // Equal counts of [ and ] show that no option was split: a break inside [--dead-zone N] would
    // leave a [ without its ] on one line and the reverse on the next.
    EXPECT_EQ(std::count(line.begin(), line.end(), '['), std::count(line.begin(), line.end(), ']'))
        << "broken within its brackets: '" << line << "'";
    lines += end < box.Text.size() ? 1 : 0;
    if (end == box.Text.size()) {
      break;
    }
  }
  EXPECT_LE(lines, 40u) << box.Text;
  EXPECT_TRUE(host::DeviceCalls().empty());
  EXPECT_TRUE(headless::Windows().empty());
}

// Five runs on one driver, each with other options, compare the whole key stream. A tilted axis
// sends its key down again at each tick, a level axis sends both its releases, and Quit releases
// the keys in the order left, right, up, down, whether they were pressed or not.
TEST_F(CommandLineProgramTest, OptionsReachTheTicks) {
  auto& driver = InstallShockMgr();
  driver.SetTilt(-30, 30);  // far edge up: Down; left edge down: Left
  // The expected streams fit a tick every 50 ms: 120 lets the ticks at 50 and 100 run and quits
  // before the one at 150.
  QuitAt(120);
  EXPECT_EQ(RunProgram("--keys wasd --scan-codes"), 0);
  const host::KeyEvent a{'A', 0x1E, 0, 0};
  const host::KeyEvent s{'S', 0x1F, 0, 0};
  const auto up = [](host::KeyEvent key) {
    return host::KeyEvent{key.VirtualKey, key.ScanCode, key.Flags | KEYEVENTF_KEYUP, 0};
  };
  const host::KeyEvent d{'D', 0x20, 0, 0};
  const host::KeyEvent w{'W', 0x11, 0, 0};
  EXPECT_EQ(host::KeyboardInput(),
            (std::vector<host::KeyEvent>{a, s, a, s, up(a), up(d), up(w), up(s)}))
      << "two ticks, then at Quit the keys let go";
  EXPECT_TRUE(headless::ErrorBoxes().empty());

  // The driver stays registered across headless::Reset, so `driver` goes on setting the tilt for
  // the next run; the key stream is emptied on its own, or the last run's events would still be in
  // it.
  headless::Reset();
  host::ClearKeyboardInput();
  driver.SetTilt(0, 25);
  QuitAt(120);
  EXPECT_EQ(RunProgram("--dead-zone 30"), 0);
  // Both axes are level, so a tick sends four releases: 2 ticks × 4 and Quit's 4 are the 12
  // events. Their scan codes are 0, since this run has no --scan-codes.
  EXPECT_EQ(
      host::KeyboardInput(),
      (std::vector<host::KeyEvent>{KeyUp(VK_LEFT), KeyUp(VK_RIGHT), KeyUp(VK_UP), KeyUp(VK_DOWN),
                                   KeyUp(VK_LEFT), KeyUp(VK_RIGHT), KeyUp(VK_UP), KeyUp(VK_DOWN),
                                   KeyUp(VK_LEFT), KeyUp(VK_RIGHT), KeyUp(VK_UP), KeyUp(VK_DOWN)}))
      << "25 is inside a dead zone of 30: two level ticks, and Quit's";

  headless::Reset();
  host::ClearKeyboardInput();
  driver.SetTilt(-30, 30);
  QuitAt(120);
  EXPECT_EQ(RunProgram("--axes horizontal"), 0);
  // The same tilt pressed two keys a tick in the first run; here only Left is sent, and Quit's
  // releases shrink to the horizontal pair.
  EXPECT_EQ(host::KeyboardInput(), (std::vector<host::KeyEvent>{KeyDown(VK_LEFT), KeyDown(VK_LEFT),
                                                                KeyUp(VK_LEFT), KeyUp(VK_RIGHT)}))
      << "the vertical axis sends nothing, not even its releases, at Quit either";

  // A portrait screen, its picture's top at the machine's left edge: that edge down is Up.
  headless::Reset();
  host::ClearKeyboardInput();
  // Only the horizontal axis is tilted, left edge down. Turned by 90 that is Up, and by 270 in the
  // next run Down, so the picture's own horizontal axis is level and sends its two releases first.
  driver.SetTilt(0, 30);
  QuitAt(60);
  EXPECT_EQ(RunProgram("--rotate 90"), 0);
  const std::vector<host::KeyEvent> allUp = {KeyUp(VK_LEFT), KeyUp(VK_RIGHT), KeyUp(VK_UP),
                                             KeyUp(VK_DOWN)};
  std::vector<host::KeyEvent> expected = {KeyUp(VK_LEFT), KeyUp(VK_RIGHT), KeyDown(VK_UP)};
  expected.insert(expected.end(), allUp.begin(), allUp.end());
  EXPECT_EQ(host::KeyboardInput(), expected);
  headless::Reset();
  host::ClearKeyboardInput();
  QuitAt(60);
  EXPECT_EQ(RunProgram("--rotate 270"), 0);
  expected = {KeyUp(VK_LEFT), KeyUp(VK_RIGHT), KeyDown(VK_DOWN)};
  expected.insert(expected.end(), allUp.begin(), allUp.end());
  EXPECT_EQ(host::KeyboardInput(), expected);
}

// The exit code tells the outcomes apart: 0 when the running program answers, 1 when none runs or
// it does not answer, 2 when --level comes with another option.
TEST_F(CommandLineProgramTest, LevelAsksTheRunningProgramAndEndsAtOnce) {
  InstallShockMgr();
  appData.Write("--frobnicate\n");  // not read: the program that runs has its settings
  headless::SetAnotherProgramRunning(true);
  EXPECT_EQ(RunProgram("--level"), 0);
  EXPECT_EQ(headless::RequestsSent(), 1);
  EXPECT_EQ(headless::RequestFormClass(), "TMainForm");
  EXPECT_TRUE(headless::ErrorBoxes().empty());
  EXPECT_TRUE(host::DeviceCalls().empty()) << "no device opened";
  EXPECT_TRUE(headless::Windows().empty()) << "no window";

  // Reset also forgets the other program, so now none runs. The bad settings line is still in
  // place, yet the exit is 1 and not 2: the file does not matter on this path either.
  headless::Reset();
  EXPECT_EQ(RunProgram("--level"), 1) << "none runs";
  ASSERT_EQ(headless::ErrorBoxes().size(), 1u);
  EXPECT_EQ(Shown(headless::ErrorBoxes()[0]),
            "tiltkeys is not running, so there is nothing to level.");
  EXPECT_FALSE(headless::ErrorBoxes()[0].Information);
  EXPECT_EQ(headless::RequestsSent(), 0);
  EXPECT_TRUE(headless::Windows().empty());
  EXPECT_TRUE(host::DeviceCalls().empty());

  headless::Reset();
  headless::SetAnotherProgramRunning(true, false);  // hung, stopped, or closing
  EXPECT_EQ(RunProgram("--level"), 1);
  ASSERT_EQ(headless::ErrorBoxes().size(), 1u);
  EXPECT_EQ(Shown(headless::ErrorBoxes()[0]),
            "The running tiltkeys does not answer, so nothing was levelled.");
  EXPECT_EQ(headless::RequestsSent(), 1);

  headless::Reset();
  EXPECT_EQ(RunProgram("--level --pulse"), 2) << "--level stands alone";
  ASSERT_EQ(headless::ErrorBoxes().size(), 1u);
  // rfind(text, 0) looks at position 0 only, so a result of 0 means that the box starts with the
  // text; more may follow it.
  EXPECT_EQ(Shown(headless::ErrorBoxes()[0]).rfind("--level asks the tiltkeys that runs", 0), 0u)
      << Shown(headless::ErrorBoxes()[0]);
}

// Each action goes through the same four runs: answered, none running, no answer, and combined
// with another option. The request's name is checked too, so an action that sent another's request
// would fail.
TEST_F(CommandLineProgramTest, PauseResumeAndToggleAskTheRunningProgramAsLevelDoes) {
  const struct {
    const char* Action;
    const char* Request;
    const char* NoneRuns;
    const char* NoAnswer;
  } cases[] = {
      {"--pause", kPauseRequest, "tiltkeys is not running, so there is nothing to pause.",
       "The running tiltkeys does not answer, so nothing was paused."},
      {"--resume", kResumeRequest, "tiltkeys is not running, so there is nothing to resume.",
       "The running tiltkeys does not answer, so nothing was resumed."},
      {"--toggle", kToggleRequest,
       "tiltkeys is not running, so there is nothing to pause or resume.",
       "The running tiltkeys does not answer, so it was neither paused nor resumed."},
  };
  for (const auto& c : cases) {
    headless::Reset();
    InstallShockMgr();
    headless::SetAnotherProgramRunning(true);
    EXPECT_EQ(RunProgram(c.Action), 0) << c.Action;
    EXPECT_EQ(headless::RequestsSent(), 1) << c.Action;
    EXPECT_EQ(headless::RequestName(), c.Request);
    EXPECT_TRUE(headless::ErrorBoxes().empty()) << c.Action;
    EXPECT_TRUE(headless::Windows().empty()) << c.Action << ": no window";
    EXPECT_TRUE(host::DeviceCalls().empty()) << c.Action << ": no device opened";

    headless::Reset();
    EXPECT_EQ(RunProgram(c.Action), 1) << c.Action << ", none runs";
    ASSERT_EQ(headless::ErrorBoxes().size(), 1u);
    EXPECT_EQ(Shown(headless::ErrorBoxes()[0]), c.NoneRuns);

    headless::Reset();
    headless::SetAnotherProgramRunning(true, false);
    EXPECT_EQ(RunProgram(c.Action), 1) << c.Action << ", no answer";
    ASSERT_EQ(headless::ErrorBoxes().size(), 1u);
    EXPECT_EQ(Shown(headless::ErrorBoxes()[0]), c.NoAnswer);

    // No other program runs here, yet the exit is 2 and not 1: the wrong combination is what
    // counts, and no request is sent.
    headless::Reset();
    EXPECT_EQ(RunProgram(std::string(c.Action) + " --dead-zone 30"), 2) << "it stands alone";
    ASSERT_EQ(headless::ErrorBoxes().size(), 1u);
    const std::string alone =
        std::string(c.Action) +
        " asks the tiltkeys that runs, which keeps its own options: give it alone";
    EXPECT_EQ(Shown(headless::ErrorBoxes()[0]).rfind(alone, 0), 0u)
        << Shown(headless::ErrorBoxes()[0]);
    EXPECT_EQ(headless::RequestsSent(), 0);
  }
}

TEST_F(CommandLineProgramTest, TheSettingsFileTunesTheTicksAndTheCommandLineWins) {
  auto& driver = InstallShockMgr();
  // The file opens with a UTF-8 byte order mark and has Windows line ends and a comment line. None
  // of these may become part of an option: with its carriage return kept, --scan-codes would be a
  // different word.
  appData.Write("\xEF\xBB\xBF# for the racing game\r\n--keys wasd\r\n--scan-codes\r\n");
  driver.SetTilt(-30, 30);
  QuitAt(70);
  EXPECT_EQ(RunProgram(), 0);
  EXPECT_EQ(host::KeyboardInput(), (std::vector<host::KeyEvent>{{'A', 0x1E, 0, 0},
                                                                {'S', 0x1F, 0, 0},
                                                                {'A', 0x1E, KEYEVENTF_KEYUP, 0},
                                                                {'D', 0x20, KEYEVENTF_KEYUP, 0},
                                                                {'W', 0x11, KEYEVENTF_KEYUP, 0},
                                                                {'S', 0x1F, KEYEVENTF_KEYUP, 0}}))
      << "a tick, then at Quit the keys let go";
  EXPECT_TRUE(headless::ErrorBoxes().empty());

  headless::Reset();
  host::ClearKeyboardInput();
  QuitAt(70);
  EXPECT_EQ(RunProgram("--keys arrows"), 0);
  // Arrow keys share their scan codes with the numeric keypad, 0x4B being both Left and keypad 4;
  // the extended flag marks the arrow, on presses and releases alike.
  EXPECT_EQ(
      host::KeyboardInput(),
      (std::vector<host::KeyEvent>{{VK_LEFT, 0x4B, KEYEVENTF_EXTENDEDKEY, 0},
                                   {VK_DOWN, 0x50, KEYEVENTF_EXTENDEDKEY, 0},
                                   {VK_LEFT, 0x4B, KEYEVENTF_EXTENDEDKEY | KEYEVENTF_KEYUP, 0},
                                   {VK_RIGHT, 0x4D, KEYEVENTF_EXTENDEDKEY | KEYEVENTF_KEYUP, 0},
                                   {VK_UP, 0x48, KEYEVENTF_EXTENDEDKEY | KEYEVENTF_KEYUP, 0},
                                   {VK_DOWN, 0x50, KEYEVENTF_EXTENDEDKEY | KEYEVENTF_KEYUP, 0}}))
      << "the arrows from the command line, the scan codes still from the file";
}

TEST_F(CommandLineProgramTest, ABadSettingsLineIsABoxNamingFileAndLineThenExitTwo) {
  InstallShockMgr();
  const std::string file = appData.Write("--keys wasd\n\n--dead-zone lots\n");
  EXPECT_EQ(RunProgram(), 2);
  ASSERT_EQ(headless::ErrorBoxes().size(), 1u);
  const std::string text = Shown(headless::ErrorBoxes()[0]);
  EXPECT_EQ(text.rfind(file + ":3: --dead-zone takes a whole number of counts", 0), 0u) << text;
  EXPECT_NE(text.find("usage: tiltkeys"), std::string::npos) << text;
  EXPECT_TRUE(host::DeviceCalls().empty());
  EXPECT_TRUE(headless::Windows().empty());

  headless::Reset();
  // The path is in quotes because it may hold spaces. Unlike the default file, which may be
  // absent, a file that --config names has to exist; the box is about that, not about the bad line
  // still in the default file.
  EXPECT_EQ(RunProgram("--config \"" + file + ".missing\""), 2);
  ASSERT_EQ(headless::ErrorBoxes().size(), 1u);
  EXPECT_EQ(
      Shown(headless::ErrorBoxes()[0]).rfind("--config: there is no file " + file + ".missing", 0),
      0u);
}

TEST_F(CommandLineProgramTest, MouseMovesThePointerRelativelyAndSendsNoKeyEvent) {
  auto& driver = InstallShockMgr();
  // The dead zone here is 20 counts: 50 - 20 = 30 and 35 - 20 = 15 are what the pointer's speed is
  // worked out from.
  driver.SetTilt(-35, 50);  // left edge down 30 counts past the dead zone, near edge down 15
  // 110 falls between the second tick at 100 and the third at 150, so two ticks move the pointer
  // and the third, with 5 and 10 both under 20, sends nothing.
  headless::ScheduleProbe(110, [&driver] { driver.SetTilt(5, -10); });
  QuitAt(170);
  EXPECT_EQ(RunProgram("--mouse"), 0);
  EXPECT_TRUE(host::KeyboardInput().empty()) << "no keybd_event at all";
  const host::PointerMove move{-24, 12, MOUSEEVENTF_MOVE};
  EXPECT_EQ(host::PointerInput(), (std::vector<host::PointerMove>{move, move}))
      << "48 × 30 / 60 pixels left and 48 × 15 / 60 down a tick; still within the dead zone";
  EXPECT_TRUE(headless::ErrorBoxes().empty());
}

TEST_F(CommandLineProgramTest, GamepadIsABoxThatSaysItNeedsTheNativeLinuxProgram) {
  InstallShockMgr();
  EXPECT_EQ(RunProgram("--gamepad"), 2);
  ASSERT_EQ(headless::ErrorBoxes().size(), 1u);
  const std::string text = Shown(headless::ErrorBoxes()[0]);
  EXPECT_EQ(text.rfind("--gamepad: a virtual gamepad needs the native Linux program", 0), 0u)
      << text;
  EXPECT_NE(text.find("usage: tiltkeys"), std::string::npos) << text;
  EXPECT_TRUE(host::DeviceCalls().empty());
  EXPECT_TRUE(headless::Windows().empty());
}

// These options are refused as the other program's, not as unknown, and the reason has to open the
// box.
TEST_F(CommandLineProgramTest, TheNativeProgramsOwnOptionsAreABoxThatSaysWhose) {
  const struct {
    const char* Line;
    const char* Says;
  } cases[] = {
      {"--sensor iio", "--sensor is for the native Linux program"},
      {"--invert-x", "--invert-x is for the native Linux program"},
      {"--rate 100", "--rate is for the native Linux program"},
      {"--smooth", "--smooth is for the native Linux program"},
      {"--mount-matrix \"1,0,0;0,1,0;0,0,1\"", "--mount-matrix is for the native Linux program"},
      {"--list-sensors", "--list-sensors is for the native Linux program"},
      {"--version", "--version is for the native Linux program"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Line);
    headless::Reset();
    InstallShockMgr();
    EXPECT_EQ(RunProgram(c.Line), 2);
    ASSERT_EQ(headless::ErrorBoxes().size(), 1u);
    EXPECT_EQ(Shown(headless::ErrorBoxes()[0]).rfind(c.Says, 0), 0u)
        << Shown(headless::ErrorBoxes()[0]);
    EXPECT_TRUE(headless::Windows().empty());
  }
  const std::string file = appData.Write("--invert-y\n");
  headless::Reset();
  EXPECT_EQ(RunProgram(), 2);
  ASSERT_EQ(headless::ErrorBoxes().size(), 1u);
  EXPECT_EQ(Shown(headless::ErrorBoxes()[0])
                .rfind(file + ":1: --invert-y is for the native Linux program", 0),
            0u)
      << "in the settings file too";
}

}  // namespace
