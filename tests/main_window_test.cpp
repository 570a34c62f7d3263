// The main window and the entry on the headless back end: what the description sets, the
// order of start-up, every way of closing, and failures at start-up and in handlers.
#include <algorithm>
#include <climits>

#include "sensor/win32/NotebookTilt.h"
#include "tests/program_fixture.h"
#include "tools/HeapProbe.h"

namespace {

using headless::Input;
using widgetset::Window;

// "ＭＳ Ｐゴシック", code point by code point.
const std::u32string kFontName = U"\uFF2D\uFF33\u0020\uFF30\u30B4\u30B7\u30C3\u30AF";

// Turns UTF-8 into code points, so that font names are compared by character and a mismatch does
// not hang on how bytes are printed. The input must be well-formed: the lead byte alone decides
// how many bytes are read, and the bytes after it are not checked.
std::u32string CodePoints(const std::string& utf8) {
  std::u32string out;
  for (std::size_t i = 0; i < utf8.size();) {
    const auto lead = static_cast<unsigned char>(utf8[i]);
    const int length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
    // The mask keeps the payload bits of the lead byte: 0x1F for two bytes, 0x0F for three, 0x07
    // for four. For U+FF2D, stored as EF BC AD, the lead gives 0xF, the next byte makes it 0x3FC
    // and the last 0xFF2D.
    char32_t code = length == 1 ? lead : lead & (0x3F >> (length - 1));
    for (int k = 1; k < length; ++k) {
      code = code << 6 | (static_cast<unsigned char>(utf8[i + k]) & 0x3F);
    }
    out += code;
    // The loop header does not advance, so this step must move past the whole sequence; a shorter
    // one would take a continuation byte for a lead.
    i += length;
  }
  return out;
}

// Looks up the back end's record of a component's native window by the component's address. The
// result is null where there is none, so callers that go on to use it in the test body assert it
// first.
const Window* WindowOf(const TComponent* component) {
  for (const Window* window : headless::Windows()) {
    if (window->Component == component) {
      return window;
    }
  }
  return nullptr;
}

using MainWindowTest = ProgramTest;

// Compares the loaded components with the form's description, value by value, without running the
// loop. A deliberate change to the description has to be repeated here.
TEST_F(MainWindowTest, DescriptionSetsEveryValue) {
  Application->CreateForm(MainForm, *program);
  ASSERT_NE(MainForm, nullptr);
  EXPECT_EQ(Application->MainForm(), MainForm);
  EXPECT_EQ(MainForm->Name, "MainForm");
  EXPECT_EQ(MainForm->Owner(), Application);
  EXPECT_EQ(MainForm->Left, 930);
  EXPECT_EQ(MainForm->Top, 144);
  EXPECT_EQ(MainForm->Width, 208);
  EXPECT_EQ(MainForm->Height, 109);
  EXPECT_EQ(MainForm->Caption, "Please tilt your Thinkpad.");
  EXPECT_EQ(MainForm->Color, clBtnFace);
  EXPECT_EQ(MainForm->Font.Charset, SHIFTJIS_CHARSET);
  EXPECT_EQ(MainForm->Font.Color, clWindowText);
  EXPECT_EQ(MainForm->Font.Height, -12);
  EXPECT_EQ(CodePoints(MainForm->Font.Name), kFontName);
  EXPECT_EQ(MainForm->Font.Style, 0u);
  // From here the check covers more than stored numbers: OnClose, and below it OnClick and
  // OnTimer, are true only if the handler named in the description was bound to a method.
  EXPECT_FALSE(MainForm->OldCreateOrder);
  EXPECT_TRUE(MainForm->OnClose);
  EXPECT_EQ(MainForm->PixelsPerInch, 96);
  EXPECT_EQ(MainForm->TextHeight, 12);

  const TLabel& label = *MainForm->Label1;
  EXPECT_EQ(label.Name, "Label1");
  EXPECT_EQ(label.Owner(), MainForm);
  EXPECT_EQ(label.Left, 16);
  EXPECT_EQ(label.Top, 8);
  EXPECT_EQ(label.Width, 167);
  EXPECT_EQ(label.Height, 16);
  EXPECT_EQ(label.Caption, "Please tilt your thinkpad!");
  EXPECT_EQ(label.Font.Charset, SHIFTJIS_CHARSET);
  EXPECT_EQ(label.Font.Color, clWindowText);
  EXPECT_EQ(label.Font.Height, -16);
  EXPECT_EQ(CodePoints(label.Font.Name), kFontName);
  EXPECT_EQ(label.Font.Style, 0u);
  EXPECT_FALSE(label.ParentFont);
  EXPECT_TRUE(label.AutoSize);

  const TButton& button = *MainForm->QuitButton;
  EXPECT_EQ(button.Owner(), MainForm);
  EXPECT_EQ(button.Left, 32);
  EXPECT_EQ(button.Top, 32);
  EXPECT_EQ(button.Width, 113);
  EXPECT_EQ(button.Height, 33);
  EXPECT_EQ(button.Caption, "Quit");
  EXPECT_EQ(button.TabOrder, 0);
  EXPECT_TRUE(button.OnClick);
  EXPECT_TRUE(button.ParentFont);
  // With ParentFont true the button shows the form's font of height -12, whereas the label, with
  // ParentFont false, keeps its own of height -16.
  EXPECT_EQ(button.ShownFont(), MainForm->Font);

  const TTimer& timer = *MainForm->Timer;
  EXPECT_EQ(timer.Owner(), MainForm);
  EXPECT_EQ(timer.Interval(), 50u);
  EXPECT_TRUE(timer.Enabled());
  EXPECT_TRUE(timer.OnTimer());
  EXPECT_EQ(timer.DesignLeft, 24);
  EXPECT_EQ(timer.DesignTop, 16);
  // Creating the form already starts its one timer; ticks are nevertheless delivered only once the
  // loop runs.
  EXPECT_EQ(headless::RunningTimers(), 1);
}

// Where 930,144 would put part of the window off a small screen or under its taskbar, the
// window opens where all of it shows, as near as it can; elsewhere exactly where it says.
TEST(Placement, AWindowStaysWhereItSaysUnlessThatIsNotWhollyInsideTheWorkArea) {
  using widgetset::ScreenArea;
  // Areas are left, top, right and bottom edges, not sizes. With a window of 208 by 109, a right
  // edge of 1024 gives a left of 1024 - 208 = 816, and a bottom of 220 gives a top of 220 - 109 =
  // 111. The edge 1138 is exactly 930 + 208, so nothing moves there. In the area of 100 by 50 the
  // right edge would ask for -108, and the left edge wins with 0.
  const struct {
    const char* What;
    ScreenArea Area;
    int Left, Top;
  } cases[] = {
      {"1280 x 1024: as it says", {0, 0, 1280, 1024}, 930, 144},
      {"exactly to the right edge", {0, 0, 1138, 1024}, 930, 144},
      {"1024 x 768 with a taskbar below", {0, 0, 1024, 728}, 816, 144},
      {"a taskbar above, on a short screen", {0, 40, 1024, 220}, 816, 111},
      {"a screen to the right of the main one", {1280, 0, 2304, 768}, 1280, 144},
      {"smaller than the window: its top left shows", {0, 0, 100, 50}, 0, 0},
  };
  for (const auto& c : cases) {
    const TPoint at = PlacedInside({930, 144}, 208, 109, c.Area);
    EXPECT_EQ((std::vector<int>{at.X, at.Y}), (std::vector<int>{c.Left, c.Top})) << c.What;
  }
  // A description may place the window as far as an int goes: it still lands on the screen.
  const TPoint far = PlacedInside({INT_MAX, INT_MIN}, 208, INT_MAX, {0, 0, 1024, 768});
  // Left is pulled back to 1024 - 208 = 816. The height of INT_MAX cannot fit, so the top edge
  // wins and gives 0. Adding the size to such a position would overflow an int, which is what
  // these extremes guard against.
  EXPECT_EQ((std::vector<int>{far.X, far.Y}), (std::vector<int>{816, 0}));
}

TEST_F(MainWindowTest, OnA1024By768ScreenTheWindowOpensWhollyOnIt) {
  // The work area has to be set before the form is created, since creation settles the window's
  // place: the checks below pass without the loop ever running.
  headless::SetWorkArea(widgetset::ScreenArea{0, 0, 1024, 728});
  Application->CreateForm(MainForm, *program);
  const Window* form = WindowOf(MainForm);
  ASSERT_NE(form, nullptr);
  EXPECT_EQ((std::vector<int>{form->Left, form->Top, form->Width, form->Height}),
            (std::vector<int>{816, 144, 208, 109}));
  EXPECT_EQ(MainForm->Left, 816) << "the form knows where it is";
}

TEST_F(MainWindowTest, NativeWindowsFollowTheDescriptionAndStayHiddenUntilRun) {
  Application->CreateForm(MainForm, *program);
  const Window* form = WindowOf(MainForm);
  const Window* label = WindowOf(MainForm->Label1);
  const Window* button = WindowOf(MainForm->QuitButton);
  ASSERT_TRUE(form && label && button);
  EXPECT_EQ(form->Type, Window::Kind::Form);
  EXPECT_EQ(form->Text, "Please tilt your Thinkpad.");
  EXPECT_EQ((std::vector<int>{form->Left, form->Top, form->Width, form->Height}),
            (std::vector<int>{930, 144, 208, 109}));
  EXPECT_FALSE(form->Visible);
  EXPECT_EQ(label->Type, Window::Kind::Label);
  EXPECT_EQ(label->Parent, form);
  EXPECT_EQ(label->Text, "Please tilt your thinkpad!");
  EXPECT_EQ((std::vector<int>{label->Left, label->Top, label->Width, label->Height}),
            (std::vector<int>{16, 8, 167, 16}));
  EXPECT_EQ(label->Font.Height, -16);
  EXPECT_EQ(button->Type, Window::Kind::Button);
  EXPECT_EQ(button->Parent, form);
  EXPECT_EQ(button->Text, "Quit");
  EXPECT_EQ((std::vector<int>{button->Left, button->Top, button->Width, button->Height}),
            (std::vector<int>{32, 32, 113, 33}));
  // This reads the font given to the native window, so it shows that the inherited font reached
  // the back end and not just the component.
  EXPECT_EQ(button->Font.Height, -12) << "the button uses the window's font";
  EXPECT_EQ(CodePoints(button->Font.Name), kFontName);
  EXPECT_EQ(button->Font.Charset, SHIFTJIS_CHARSET);
}

TEST_F(MainWindowTest, TicksStartWithTheLoopAndFindTheSensorInPlace) {
  // The driver has to be in place before the form is created, because creating the form opens the
  // device: the single CreateFile call is already logged before Run.
  auto& driver = InstallShockMgr<ObservedShockMgr>();
  Application->CreateForm(MainForm, *program);
  EXPECT_EQ(host::DeviceCallsOf<host::CreateFileCall>().size(), 1u);
  EXPECT_TRUE(host::DeviceCallsOf<host::DeviceIoControlCall>().empty()) << "no tick before Run";

  // Ticks fall due at 50, 100 and 150; the quit at 175 comes before the one at 200, which leaves
  // three.
  QuitAt(175);
  Application->Run();
  ASSERT_EQ(driver.Seen.size(), 3u);
  for (std::size_t tick = 0; tick < driver.Seen.size(); ++tick) {
    EXPECT_EQ(driver.Seen[tick].At, 50 * static_cast<headless::Millis>(tick + 1));
    EXPECT_TRUE(driver.Seen[tick].WindowShown);
  }
}

TEST_F(MainWindowTest, EveryWayOfClosingEndsTheProgramOnce) {
  const struct {
    Input Kind;
    const char* Target;
  } paths[] = {
      {Input::Click, "QuitButton"}, {Input::KeyboardClick, "QuitButton"},
      {Input::CloseBox, ""},        {Input::SystemMenuClose, ""},
      {Input::AltF4, ""},           {Input::TaskbarClose, ""},
      {Input::PostedClose, ""},
  };
  for (const auto& path : paths) {
    SCOPED_TRACE(static_cast<int>(path.Kind));
    // Each way of closing starts from a fresh back end and an empty device log; otherwise the
    // calls of the way before would count in the checks on the first call, the last call and the
    // number of closes.
    headless::Reset();
    host::ResetDevices();
    auto& driver = InstallShockMgr<ObservedShockMgr>();
    // 120 lies between the ticks at 100 and 150, so a tick that outlived the close would show up
    // as a third entry in Seen.
    headless::Schedule(120, {path.Kind, path.Target});

    EXPECT_EQ(RunProgram(), 0);
    EXPECT_TRUE(Application->Terminated());
    EXPECT_EQ(driver.Seen.size(), 2u) << "ticks at 50 and 100, none after the close";
    const auto& calls = host::DeviceCalls();
    ASSERT_FALSE(calls.empty());
    // The log holds variants of call types, and get_if yields null if the last call is anything
    // but a CloseHandle. The handle it closed must then be the one that the first call opened.
    const auto* close = std::get_if<host::CloseHandleCall>(&calls.back());
    ASSERT_NE(close, nullptr) << "the device is closed last";
    EXPECT_EQ(close->Object, std::get<host::CreateFileCall>(calls.front()).Result);
    EXPECT_EQ(host::DeviceCallsOf<host::CloseHandleCall>().size(), 1u);
    EXPECT_TRUE(headless::ErrorBoxes().empty());
  }
}

TEST_F(MainWindowTest, CloseRequestsQueuedBehindTheFirstChangeNothing) {
  auto& driver = InstallShockMgr<ObservedShockMgr>();
  // All four requests are due at 60, after the single tick at 50. The first one closes the window
  // and the other three find it closing; closing the device a second time would raise the count of
  // CloseHandle calls above one.
  headless::Schedule(60, {Input::TaskbarClose});
  headless::Schedule(60, {Input::PostedClose});
  headless::Schedule(60, {Input::Click, "QuitButton"});
  headless::Schedule(60, {Input::AltF4});
  EXPECT_EQ(RunProgram(), 0);
  EXPECT_EQ(driver.Seen.size(), 1u);
  EXPECT_EQ(host::DeviceCallsOf<host::CloseHandleCall>().size(), 1u);
  EXPECT_EQ(host::OpenHandleCount(), 0u);
}

// The close deletes the accelerometer and leaves the timer running; a timer event that a modal
// loop dispatches after it must not reach the deleted object.
TEST_F(MainWindowTest, NoTickAfterTheCloseEvenFromAModalErrorBox) {
  auto& driver = InstallShockMgr<ObservedShockMgr>();
  // The box opens at 120 and stays for 500 ms, so the timer's events from 150 to 600 fall due
  // while its modal loop runs. That is the span in which a stray tick would reach the driver.
  headless::SetErrorBoxShownFor(500);
  headless::ScheduleProbe(120, [] {
    MainForm->Close();
    const Exception shown("shown after the close");
    Application->ShowException(&shown);
  });
  EXPECT_EQ(RunProgram(), 0);
  // 120 + 500: the box really was up for its whole time, without which the count of two ticks
  // would prove nothing.
  EXPECT_EQ(headless::Now(), 620);
  EXPECT_EQ(driver.Seen.size(), 2u) << "ticks at 50 and 100 only";
}

// However the window closes, the keys that the program holds are let go before it goes: the
// level tick's key-ups, Left and Down among them.
TEST_F(MainWindowTest, ClosingWhileTiltedLetsGoOfTheKeysBeforeTheWindowGoes) {
  // An axis that is tilted sends just its key-down, and sends it again at each tick; key-ups come
  // from a level axis. With both axes tilted a tick therefore holds two key-downs and no key-up.
  const std::vector<host::KeyEvent> tick = {KeyDown(VK_LEFT), KeyDown(VK_DOWN)};
  const std::vector<host::KeyEvent> allUp = {KeyUp(VK_LEFT), KeyUp(VK_RIGHT), KeyUp(VK_UP),
                                             KeyUp(VK_DOWN)};
  const headless::ScheduledInput closes[] = {
      {Input::Click, "QuitButton"}, {Input::KeyboardClick, "QuitButton"},
      {Input::CloseBox, ""},        {Input::SystemMenuClose, ""},
      {Input::AltF4, ""},           {Input::TaskbarClose, ""},
      {Input::PostedClose, ""},
  };
  for (const headless::ScheduledInput& close : closes) {
    headless::Reset();
    // The keyboard log is compared whole, so it must hold the events of one way of closing only.
    host::ClearKeyboardInput();
    MainForm = nullptr;
    auto& driver = InstallShockMgr<ObservedShockMgr>();
    // The first argument is the vertical axis, where a negative value means Down; the second is
    // the horizontal one, where a positive value means Left.
    driver.SetTilt(-50, 45);  // Left and Down held
    // After the ticks at 50 and 100 and before 150, so exactly two ticks precede the key-ups of
    // the close.
    headless::Schedule(110, close);
    EXPECT_EQ(RunProgram(), 0);
    std::vector<host::KeyEvent> expected = tick;
    expected.insert(expected.end(), tick.begin(), tick.end());
    expected.insert(expected.end(), allUp.begin(), allUp.end());
    EXPECT_EQ(host::KeyboardInput(), expected)
        << "two ticks, then every key up at the close " << static_cast<int>(close.Kind);
  }
}

// A level request moves the zero point of the ticks after it. The tilt of 30 becomes the new zero,
// so the tick at 100 is level; when the driver goes back to 0 at 130, the tick at 150 sees 0 - 30
// = -30, which is the other side, and holds Right.
TEST_F(MainWindowTest, ALevelRequestMakesThePresentPositionLevelForTheTicksAfterIt) {
  auto& driver = InstallShockMgr();
  driver.SetTilt(0, 30);  // Left held
  headless::Schedule(60, {Input::Request, kLevelRequest});
  headless::ScheduleProbe(130, [&driver] { driver.SetTilt(0, 0); });
  QuitAt(160);
  EXPECT_EQ(RunProgram(), 0);
  const std::vector<host::KeyEvent> level = {KeyUp(VK_LEFT), KeyUp(VK_RIGHT), KeyUp(VK_UP),
                                             KeyUp(VK_DOWN)};
  std::vector<host::KeyEvent> expected = {KeyDown(VK_LEFT), KeyUp(VK_UP), KeyUp(VK_DOWN)};
  expected.insert(expected.end(), level.begin(), level.end());
  expected.insert(expected.end(), {KeyDown(VK_RIGHT), KeyUp(VK_UP), KeyUp(VK_DOWN)});
  expected.insert(expected.end(), level.begin(), level.end());
  EXPECT_EQ(host::KeyboardInput(), expected)
      << "50: Left; 100: the tilt of 30 is level, every key released; 150: back at 640, Right; "
         "160: Quit, every key up";
  EXPECT_TRUE(headless::ErrorBoxes().empty());
}

TEST_F(MainWindowTest, ALevelRequestAfterTheCloseIsNotTaken) {
  InstallShockMgr().SetTilt(0, 30);
  headless::Schedule(60, {Input::PostedClose});
  // Both inputs are due at 60 and are taken in the order they were scheduled, so the request
  // arrives when the accelerometer is already gone. It must be dropped quietly, without an error
  // box.
  headless::Schedule(60, {Input::Request, kLevelRequest});  // posted behind the close
  EXPECT_EQ(RunProgram(), 0);
  EXPECT_TRUE(headless::ErrorBoxes().empty()) << "the accelerometer went with the close";
}

TEST_F(MainWindowTest, AnotherStartFindsTheWindowByItsClassAndCaption) {
  Application->CreateForm(MainForm, *program);
  // The constants used to find a running window and the values from the form's class and
  // description are kept apart. Changing one without the other would make a second start miss the
  // first, and this check catches that.
  EXPECT_EQ(MainForm->ClassName, kMainFormClass);
  EXPECT_EQ(MainForm->Caption, kMainFormCaption);
}

TEST_F(MainWindowTest, WithoutADeviceTheWindowRunsAndQuitsAsUsual) {
  QuitAt(75);
  EXPECT_EQ(RunProgram(), 0);
  EXPECT_TRUE(headless::ErrorBoxes().empty());
  // Without a device a tick counts as level and sends four key-ups: once for the tick at 50 and
  // once more for the quit at 75.
  EXPECT_EQ(
      host::KeyboardInput(),
      (std::vector<host::KeyEvent>{KeyUp(VK_LEFT), KeyUp(VK_RIGHT), KeyUp(VK_UP), KeyUp(VK_DOWN),
                                   KeyUp(VK_LEFT), KeyUp(VK_RIGHT), KeyUp(VK_UP), KeyUp(VK_DOWN)}))
      << "a tick, and Quit's release";
  // The failed open gave no handle, so the close has nothing to hand back.
  EXPECT_TRUE(host::DeviceCallsOf<host::CloseHandleCall>().empty());
}

TEST_F(MainWindowTest, WithoutTheDeviceTheSystemsAccelerometerSteersUntilTheClose) {
  auto sensor = std::make_shared<host::SimulatedSensor>();
  host::InstallSystemAccelerometers({sensor});
  // The tick at 50 still finds no report and counts as level; the one at 100 takes this one. An x
  // of 0.5 with a z of -0.87 is gravity on a machine tilted by about 30 degrees, as the sine of 30
  // is 0.5 and its cosine 0.87, and it holds Right.
  headless::ScheduleProbe(60, [sensor] {
    sensor->Report = sensorapi::Acceleration{0.5, 0, -0.87};
  });
  QuitAt(125);
  EXPECT_EQ(RunProgram(), 0);
  EXPECT_TRUE(headless::ErrorBoxes().empty());
  EXPECT_EQ(
      host::KeyboardInput(),
      (std::vector<host::KeyEvent>{KeyUp(VK_LEFT), KeyUp(VK_RIGHT), KeyUp(VK_UP), KeyUp(VK_DOWN),
                                   KeyDown(VK_RIGHT), KeyUp(VK_UP), KeyUp(VK_DOWN), KeyUp(VK_LEFT),
                                   KeyUp(VK_RIGHT), KeyUp(VK_UP), KeyUp(VK_DOWN)}));
  using host::SensorApiCall;
  // Two reads match the ticks at 50 and 100. The key-ups at the close come without a third, so
  // letting go of the keys does not depend on the sensor.
  EXPECT_EQ(host::SensorApiCalls(), (std::vector<host::SensorApiEvent>{{SensorApiCall::Open, 0},
                                                                       {SensorApiCall::State, 0},
                                                                       {SensorApiCall::Read, 0},
                                                                       {SensorApiCall::Read, 0},
                                                                       {SensorApiCall::Close, 0}}))
      << "opened with the window, one report a tick, released once at the close";
  EXPECT_EQ(host::DeviceCalls().size(), 1u) << "the one failed open of the device";
}

TEST_F(MainWindowTest, ResizingMovesNeitherControl) {
  QuitAt(200);
  headless::Schedule(60, {Input::Resize, "", 400, 300});
  // Smaller than the button needs, whose right edge is at 32 + 113 = 145; it must be cut off
  // rather than moved or shrunk.
  headless::Schedule(80, {Input::Resize, "", 120, 70});
  std::vector<std::vector<int>> seen;
  // Looks at 100, after both resizes and before the quit at 200. The last entry shows that the
  // form's own size follows the native window to 120 by 70.
  headless::ScheduleProbe(100, [&seen] {
    for (const TComponent* control : {static_cast<TComponent*>(MainForm->Label1),
                                      static_cast<TComponent*>(MainForm->QuitButton)}) {
      const Window* window = WindowOf(control);
      seen.push_back({window->Left, window->Top, window->Width, window->Height});
    }
    seen.push_back({MainForm->Width, MainForm->Height});
  });
  EXPECT_EQ(RunProgram(), 0);
  EXPECT_EQ(seen, (std::vector<std::vector<int>>{{16, 8, 167, 16}, {32, 32, 113, 33}, {120, 70}}));
}

TEST_F(MainWindowTest, ExceptionFromConstructionIsShownAndNoWindowAppears) {
  // A description that parses but lacks the label which the form's class expects, so the failure
  // comes from binding the components and not from the parser.
  headless::SetFormResource("TMAINFORM",
                            "object MainForm: TMainForm\n"
                            "  Caption = 'x'\n"
                            "  object QuitButton: TButton\n"
                            "    OnClick = QuitButtonClick\n"
                            "  end\n"
                            "end\n");
  InstallShockMgr();
  EXPECT_EQ(RunProgram(), 0);
  ASSERT_EQ(headless::ErrorBoxes().size(), 1u);
  EXPECT_EQ(headless::ErrorBoxes()[0].Text,
            "Form MainForm: the description has no TLabel named 'Label1'");
  EXPECT_EQ(headless::ErrorBoxes()[0].Caption, Application->Title);
  // A failed construction must leave the global null and take its half-built windows and timer
  // with it, since no later close will clean them up.
  EXPECT_EQ(MainForm, nullptr);
  EXPECT_TRUE(headless::Windows().empty());
  // Failed opens are logged too, so an empty log means that opening was not even tried.
  EXPECT_TRUE(host::DeviceCalls().empty()) << "the device is opened only by a whole window";
  EXPECT_EQ(headless::RunningTimers(), 0);
}

TEST_F(MainWindowTest, OtherExceptionFromConstructionShowsAnEmptyBox) {
  InstallShockMgr();
  // The failure is aimed by size at the accelerometer object that the form allocates. It is set
  // just before the run, because an earlier allocation of the same size would use it up.
  FailNextAllocationOfSize(sizeof(NotebookTilt));
  EXPECT_EQ(RunProgram(), 0);
  ASSERT_EQ(headless::ErrorBoxes().size(), 1u);
  // The failed allocation is not one of the library's Exceptions with a message to show, so the
  // box has a caption and no text.
  EXPECT_EQ(headless::ErrorBoxes()[0].Text, "");
  EXPECT_EQ(headless::ErrorBoxes()[0].Caption, Application->Title);
  EXPECT_EQ(MainForm, nullptr);
  EXPECT_TRUE(headless::Windows().empty());
}

TEST_F(MainWindowTest, TitleIsTheProgramName) {
  // The title follows the name of the running program, here the test binary, so renaming that
  // target changes the expected text.
  EXPECT_EQ(Application->Title, "tiltkeys_ui_tests");
}

// One edit to a working description and the exact message it must cause. The replacement comes
// first and the text it replaces second, which is easily swapped when adding a case.
struct BrokenDescription {
  const char* Change;  // replaces the first occurrence of `Original`
  const char* Original;
  const char* Message;
};

TEST_F(MainWindowTest, BrokenDescriptionNamesWhatIsWrong) {
  // Taken as a copy before the loop installs its altered texts, so each case differs from the
  // working description by one edit alone.
  const std::string good = *widgetset::FindFormResource("TMAINFORM");
  const BrokenDescription cases[] = {
      {"object Label1: TStaticText", "object Label1: TLabel",
       "Form description, line 17: unknown class 'TStaticText' of 'Label1'"},
      {"Colour = clBtnFace", "Color = clBtnFace",
       "Form description, line 7: MainForm.Colour: unknown property of TMainForm"},
      {"OnClick = QuitClick", "OnClick = QuitButtonClick",
       "Form description, line 37: QuitButton.OnClick: unknown handler 'QuitClick'"},
      {"OnTimer = FormClose", "OnTimer = TimerTimer",
       "Form description, line 41: Timer.OnTimer: handler 'FormClose' does not take (Sender)"},
      {"Interval = 'fifty'", "Interval = 50",
       "Form description, line 40: Timer.Interval: expected a number"},
      {"Font.Charset = KLINGON_CHARSET", "Font.Charset = SHIFTJIS_CHARSET",
       "Form description, line 8: MainForm.Font.Charset: unknown character set 'KLINGON_CHARSET'"},
      {"ParentFont = Maybe", "ParentFont = False",
       "Form description, line 28: Label1.ParentFont: expected True or False, found 'Maybe'"},
      {"object QuitButton: TTimer", "object Timer: TTimer",
       "Form description, line 39: a second component named 'QuitButton'"},
      {"object MainForm: TOtherForm", "object MainForm: TMainForm",
       "Form description, line 1: class 'TOtherForm' where 'TMainForm' was expected"},
      {"Caption = 'Quit", "Caption = 'Quit'",
       "Form description, line 35: string not closed on its line"},
      {"ParentFont = False\n    object Inner: TLabel\n    end", "ParentFont = False",
       "Form description, line 29: TLabel 'Label1' cannot hold components"},
      {"  obj", "  end\n  object QuitButton",
       "Form description, line 29: expected '=' after 'obj'"},
  };
  for (const BrokenDescription& c : cases) {
    headless::Reset();
    host::ResetDevices();
    std::string text = good;
    const std::size_t at = text.find(c.Original);
    // If the description is reworded so that a case no longer matches, the test stops here and
    // prints the text it looked for.
    ASSERT_NE(at, std::string::npos) << c.Original;
    text.replace(at, std::string(c.Original).size(), c.Change);
    headless::SetFormResource("TMAINFORM", text);
    // A failed start still returns 0; the error box is the one sign of it, which is why the checks
    // below rest on the box and on the absence of windows.
    EXPECT_EQ(RunProgram(), 0);
    ASSERT_EQ(headless::ErrorBoxes().size(), 1u) << c.Change;
    EXPECT_EQ(headless::ErrorBoxes()[0].Text, c.Message);
    EXPECT_TRUE(headless::Windows().empty());
  }
}

// Takes the same road as a broken description: one box that names the line and what was expected
// there, and a return of 0.
TEST_F(MainWindowTest, MissingDescriptionIsAnError) {
  headless::SetFormResource("TMAINFORM", "");
  EXPECT_EQ(RunProgram(), 0);
  ASSERT_EQ(headless::ErrorBoxes().size(), 1u);
  EXPECT_EQ(headless::ErrorBoxes()[0].Text, "Form description, line 1: expected 'object'");
}

}  // namespace
