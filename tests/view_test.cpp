// The view (--view): the map's geometry for tilts, dead zones and full tilts, its text line,
// and the window that shows it: painted again only when what it shows changed, the Pause
// button, and a tick that allocates nothing with the view either.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "tests/program_fixture.h"
#include "tools/HeapProbe.h"
#include "ui/TiltMap.h"

namespace {

using Output = TiltMapScale::Output;
using headless::Input;
using widgetset::DrawOp;

// All four fields are set, so a case that passes no full tilt gets 0, which leaves the full tilt
// to the scale: with the pulse and a dead zone of 20 it comes out at 80. A case that writes {}
// instead keeps the Tuning's own defaults, whose dead zone is 20 counts.
Tuning Tuned(std::int32_t deadZone, std::int32_t hysteresis = 0, bool pulse = false,
             std::int32_t fullTilt = 0) {
  Tuning tuning;
  tuning.DeadZone = deadZone;
  tuning.Hysteresis = hysteresis;
  tuning.Pulse = pulse;
  tuning.FullTilt = fullTilt;
  return tuning;
}

// The sensor's name stays empty here, and the text line takes an empty name for no sensor, so
// tests of the text set Sensor themselves. Held is taken as given and not worked out from the
// tilt.
TiltMapState At(Tilt tilt, std::uint8_t held = 0, bool paused = false) {
  TiltMapState state;
  state.At = tilt;
  state.Held = held;
  state.Paused = paused;
  return state;
}

// Right and bottom lie before left and top, so this can't be mistaken for a square of no size: a
// dead zone of 0 is still drawn, at {96, 96, 96, 96}.
constexpr MapSquare kNone{0, 0, -1, -1};

// The centre is at (96, 96) and the map's edge 80 pixels from it, at the range's counts: with
// keys alone four dead zones, with a full tilt a quarter beyond it.
TEST(TiltMapTest, SquaresFollowTheDeadZoneTheHysteresisAndTheFullTilt) {
  // Squares are in pixels: 96 less or plus the counts times 80, divided by the counts at the edge.
  // With a dead zone of 10 the edge is at 40 counts, so 10 counts are 20 pixels and the square
  // runs from 76 to 116. Its inner edge, 10 - 4 = 6 counts, is 12 pixels out, from 84 to 108.
  struct Case {
    const char* What;
    Tuning Tuned;
    Output Out;
    MapSquare DeadZone, InnerEdge, FullTilt;
  };
  // A full tilt puts the edge a quarter beyond it, so its square is 64 pixels from the centre at
  // any tuning: 80 of 100 counts, 60 of 75 or 1 of 2. The dead zone moves with the scale: 20 of 75
  // counts is 21.3 pixels, drawn as 21, hence 75 to 117.
  const Case cases[] = {
      {"nothing tuned: 80 counts to the edge", {}, Output::Keys, {76, 76, 116, 116}, kNone, kNone},
      {"--dead-zone 10 --hysteresis 4",
       Tuned(10, 4),
       Output::Keys,
       {76, 76, 116, 116},
       {84, 84, 108, 108},
       kNone},
      {"--pulse: the full tilt at 80, the edge at 100",
       Tuned(20, 0, true),
       Output::Keys,
       {80, 80, 112, 112},
       kNone,
       {32, 32, 160, 160}},
      {"--gamepad --full-tilt 60: the edge at 75",
       Tuned(20, 0, false, 60),
       Output::Stick,
       {75, 75, 117, 117},
       kNone,
       {32, 32, 160, 160}},
      {"--dead-zone 0: the default's 80 counts to the edge, so the map keeps its scale",
       Tuned(0),
       Output::Keys,
       {96, 96, 96, 96},
       kNone,
       kNone},
      {"--mouse --dead-zone 0: full at 1 count, the edge at 2",
       Tuned(0),
       Output::Pointer,
       {96, 96, 96, 96},
       kNone,
       {56, 56, 136, 136}},
  };
  for (const Case& c : cases) {
    // The tilt is level throughout, as the squares depend on the scale alone.
    const TiltMapPicture picture = DrawTiltMap(At({}), TiltMapScale(c.Tuned, c.Out));
    EXPECT_EQ(picture.Map, (MapSquare{16, 16, 176, 176})) << c.What;
    EXPECT_EQ(picture.DeadZone, c.DeadZone) << c.What;
    EXPECT_EQ(picture.InnerEdge, c.InnerEdge) << c.What;
    EXPECT_EQ(picture.FullTilt, c.FullTilt) << c.What;
  }
}

// Both axes run against the screen's: a positive horizontal tilt is Left and a positive vertical
// one is Up, so each is taken from 96. With one pixel to a count, {30, 0} gives x = 66 and {-30,
// -45} gives {126, 141}.
TEST(TiltMapTest, TheDotSitsWhereTheTiltSteersAndIsHollowBeyondTheEdge) {
  struct Case {
    Tilt At;
    Tuning Tuned;
    MapPoint Dot;
    bool Hollow;
  };
  // Each axis is clamped by itself: {-500, 20} stops at x = 176 but keeps y = 96 - 20 = 76. The
  // edge belongs to the map, so 80 is filled and 81 hollow at the same x. The tilt of -2000000000
  // times 80 pixels would not fit 32 bits, so a scaling done in that width fails here.
  const Case cases[] = {
      {{0, 0}, {}, {96, 96}, false},
      {{30, 0}, {}, {66, 96}, false},                  // presses Left: left of centre
      {{0, 30}, {}, {96, 66}, false},                  // presses Up: above
      {{-30, -45}, {}, {126, 141}, false},             // Right and Down
      {{80, -80}, {}, {16, 176}, false},               // on the edge
      {{81, 0}, {}, {16, 96}, true},                   // beyond it: clamped, hollow
      {{-500, 20}, {}, {176, 76}, true},               // one axis beyond is enough
      {{0, -2000000000}, {}, {96, 176}, true},         // no overflow
      {{50, 0}, Tuned(20, 0, true), {56, 96}, false},  // --pulse: 100 counts to the edge
      {{101, 0}, Tuned(20, 0, true), {16, 96}, true},
  };
  for (const Case& c : cases) {
    const TiltMapPicture picture = DrawTiltMap(At(c.At), TiltMapScale(c.Tuned, Output::Keys));
    EXPECT_EQ(picture.Dot, c.Dot) << c.At.Horizontal << ", " << c.At.Vertical;
    EXPECT_EQ(picture.Hollow, c.Hollow) << c.At.Horizontal << ", " << c.At.Vertical;
  }
}

// Marks and held bits share one order: Left, Right, Up, Down, from bit 0 to bit 3. So 1 | 8 lights
// marks 0 and 3 and leaves the two between dark.
TEST(TiltMapTest, MarksAreLitByTheHeldKeysAndNamedOnlyWithKeysOfTheirOwn) {
  const TiltMapPicture arrows =
      DrawTiltMap(At({30, -30}, 1 | 8), TiltMapScale({}, Output::Keys));  // Left and Down
  EXPECT_TRUE(arrows.Marks[0].Lit);
  EXPECT_FALSE(arrows.Marks[1].Lit);
  EXPECT_FALSE(arrows.Marks[2].Lit);
  EXPECT_TRUE(arrows.Marks[3].Lit);
  // One corner of each mark is compared with the map's edge on its side, which ties the index to
  // the place: a swap of two marks fails even where the lit flags happen to agree.
  EXPECT_LT(arrows.Marks[0].Corners[0].X, arrows.Map.Left) << "outside the map, on the left";
  EXPECT_GT(arrows.Marks[1].Corners[0].X, arrows.Map.Right);
  EXPECT_LT(arrows.Marks[2].Corners[0].Y, arrows.Map.Top);
  EXPECT_GT(arrows.Marks[3].Corners[0].Y, arrows.Map.Bottom);
  for (const MapMark& mark : arrows.Marks) {
    EXPECT_TRUE(mark.Label.empty()) << "the arrows need no names";
  }

  Tuning wasd;
  // The keys are given in the marks' order too, Left, Right, Up, Down, and the labels come out in
  // lower case.
  wasd.Keys = {Key::A, Key::D, Key::W, Key::S};
  const TiltMapPicture named = DrawTiltMap(At({}), TiltMapScale(wasd, Output::Keys));
  EXPECT_EQ(named.Marks[0].Label, "a");
  EXPECT_EQ(named.Marks[1].Label, "d");
  EXPECT_EQ(named.Marks[2].Label, "w");
  EXPECT_EQ(named.Marks[3].Label, "s");
}

// The vector shows what is sent, not the tilt itself: nothing inside the dead zone, and no more
// than the full tilt's square beyond it. A tilt of -300 down therefore ends at y = 96 + 64 = 160,
// the same as one of -60 would.
TEST(TiltMapTest, TheVectorShowsTheStickOrThePointerUnlessPaused) {
  const TiltMapScale stick(Tuned(20, 0, false, 60), Output::Stick);  // full at 64 pixels
  EXPECT_FALSE(DrawTiltMap(At({60, 0}), TiltMapScale({}, Output::Keys)).HasVector);
  const TiltMapPicture left = DrawTiltMap(At({60, 0}), stick);
  EXPECT_TRUE(left.HasVector);
  EXPECT_EQ(left.VectorEnd, (MapPoint{32, 96})) << "full left, at the full tilt's square";
  EXPECT_EQ(DrawTiltMap(At({0, -300}), stick).VectorEnd, (MapPoint{96, 160})) << "full down";
  // A tilt of 10 on both axes is within the dead zone of 20, so the end falls back to the centre,
  // although the dot itself would be off it.
  EXPECT_EQ(DrawTiltMap(At({10, 10}), stick).VectorEnd, (MapPoint{96, 96})) << "dead zone";
  EXPECT_FALSE(DrawTiltMap(At({60, 0}, 0, true), stick).HasVector) << "paused: nothing moves";
  EXPECT_TRUE(
      DrawTiltMap(At({60, 0}), TiltMapScale(Tuned(20, 0, false, 60), Output::Pointer)).HasVector);
}

// Two lines that fit the window whatever the tilt and the profile's name: each number named by
// the edge that is down, then whether it steers, what, and with which profile.
TEST(TiltMapTest, TheTextNamesItsNumbersAndSaysAtAGlanceWhatSteersAndFits) {
  // With CountsPerDegree above 0 the tilt is shown in degrees to one decimal; with 0 it is shown
  // as plain counts without the degree sign.
  struct Case {
    Tilt At;
    int CountsPerDegree;
    const char* Sensor;
    bool Paused;
    Output Drives;
    const char* Profile;
    const char* Text;
  };
  // Halves round away from zero: -3 counts at 4 a degree are 0.75, shown as down 0.8, and -1 is
  // 0.25, shown as right 0.3, where printf would usually give 0.2. A level axis is named left or
  // up. A missing sensor is named before a pause, and the two names that are too long are cut so
  // that their line has 24 characters, the ellipsis counted.
  const Case cases[] = {
      {{12, -3},
       4,
       "accel_3d",
       false,
       Output::Keys,
       "",
       "left 3.0\u00b0  down 0.8\u00b0\nsteering: keys"},
      {{-1, 0},
       4,
       "Sensor API",
       false,
       Output::Pointer,
       "",
       "right 0.3\u00b0  up 0.0\u00b0\nsteering: pointer"},
      {{-360, 2},
       4,
       "iio",
       true,
       Output::Stick,
       "racing",
       "right 90.0\u00b0  up 0.5\u00b0\npaused: gamepad, racing"},
      {{30, 30}, 0, "ShockMgr", true, Output::Keys, "", "left 30  up 30\npaused: keys"},
      {{0, 0}, 0, "", false, Output::Keys, "", "left 0  up 0\nno sensor: keys"},
      {{0, 0}, 0, "", true, Output::Pointer, "", "left 0  up 0\nno sensor: pointer"},
      {{-32767, -32767},
       0,
       "hdaps",
       true,
       Output::Keys,
       "the defaults (window unknown)",
       "right 32767  down 32767\npaused: keys, the defau\u2026"},
      {{32767, 32767},
       4,
       "iio",
       false,
       Output::Stick,
       "Rennspiel-Übung",
       "left 8191.8\u00b0  up 8191.8\u00b0\nsteering: gamepad, Renn\u2026"},
  };
  for (const Case& c : cases) {
    TiltMapState state = At(c.At, 0, c.Paused);
    state.CountsPerDegree = c.CountsPerDegree;
    state.Sensor = c.Sensor;
    state.Profile = c.Profile;
    const std::string text = TiltMapText(state, TiltMapScale({}, c.Drives));
    EXPECT_EQ(text, c.Text);
    std::size_t characters = 0;
    // The added line break closes the last line, which would otherwise go unmeasured.
    for (const char byte : text + "\n") {
      if (byte == '\n') {
        EXPECT_LE(characters, static_cast<std::size_t>(kTextChars)) << text;
        characters = 0;
      } else if ((byte & 0xC0) != 0x80) {
        ++characters;
      }
    }
  }
  // The text starts at a height equal to the view's width: the map and its marks fill a square,
  // and the text goes below it.
  EXPECT_EQ(DrawTiltMap(At({}), TiltMapScale({}, Output::Keys)).TextAt,
            (MapPoint{kMarkRoom, kViewWidth}))
      << "at the map's inset, under the marks";
}

// In the font the window draws it in, the profile's name is cut further where the line would
// not fit; what steers and how always shows.
TEST(TiltMapTest, TheGlanceLineIsCutToTheWidthItIsDrawnIn) {
  const auto tenEach = [](const std::string& line) {
    return 10 * static_cast<int>(std::count_if(line.begin(), line.end(),
                                               [](char c) { return (c & 0xC0) != 0x80; }));
  };
  const TiltMapScale keys({}, Output::Keys);
  TiltMapState state = At({}, 0, true);
  state.Sensor = "accel_3d";
  state.Profile = "racing";
  EXPECT_EQ(TiltMapGlanceLine(state, keys, 200, tenEach), "paused: keys, racing")
      << "20 characters fit";
  // 170 pixels hold 17 characters: 14 for "paused: keys, ", two of the name and the ellipsis.
  EXPECT_EQ(TiltMapGlanceLine(state, keys, 170, tenEach), "paused: keys, ra\u2026");
  // Only the name gives way. The 15 characters left need 150 pixels, so the line may be wider than
  // asked for.
  EXPECT_EQ(TiltMapGlanceLine(state, keys, 30, tenEach), "paused: keys, \u2026")
      << "what steers stays";
  state.Paused = false;
  state.Profile = "WWWWWWWWWW";
  const auto wide = [](const std::string& line) {  // a capital W twice as wide as the rest
    int width = 0;
    for (char c : line) {
      width += (c & 0xC0) == 0x80 ? 0 : c == 'W' ? 20 : 10;
    }
    return width;
  };
  // The 16 characters before the name take 160 pixels, three W 60 and the ellipsis 10, together
  // 230 of 240. A fourth W would make 250, so the cut must go by measured width and not by a count
  // of characters.
  EXPECT_EQ(TiltMapGlanceLine(state, keys, 240, wide), "steering: keys, WWW\u2026");
  state.Profile.clear();
  EXPECT_EQ(TiltMapGlanceLine(state, keys, 10, tenEach), "steering: keys") << "nothing to cut";
}

// Take copies a reading into the state and returns whether anything shown differs. The window
// paints on that answer, so a false true costs a needless paint and a false false leaves an old
// picture standing.
TEST(TiltMapTest, AStateChangesOnlyWithWhatItShows) {
  TiltMapState state;
  TiltMapReading reading;
  EXPECT_FALSE(state.Take(reading)) << "nothing new";
  reading.Sensor = "hdaps";
  reading.SensorChange = 1;
  EXPECT_TRUE(state.Take(reading));
  EXPECT_EQ(state.Sensor, "hdaps");
  EXPECT_FALSE(state.Take(reading));
  // SensorChange stays at 1, so the new name is passed over and the state still says "hdaps". This
  // spares a tick the comparing and copying of strings; whoever changes the name must change the
  // number with it.
  reading.Sensor = "iio";
  EXPECT_FALSE(state.Take(reading)) << "the name is looked at only when its change says so";
  // The unary plus turns each lambda into a plain function pointer, as a braced list needs
  // elements of one type. The changes add up in the same reading, so each pass differs from the
  // one before only by its own change.
  for (auto change :
       {+[](TiltMapReading& r) { r.At.Vertical = 1; }, +[](TiltMapReading& r) { r.Held = 4; },
        +[](TiltMapReading& r) { r.Paused = true; },

        +[](TiltMapReading& r) {
          r.Sensor = "accel_3d";
          r.CountsPerDegree = 4;
          r.SensorChange = 2;
        }}) {
    change(reading);
    EXPECT_TRUE(state.Take(reading));
    // The same reading again is no news: the first Take must have stored each part it reported.
    EXPECT_FALSE(state.Take(reading));
  }
  EXPECT_EQ(state.Sensor, "accel_3d");
  EXPECT_EQ(state.CountsPerDegree, 4);
}

// The window with --view, over the host's stand-ins.
class ViewTest : public ProgramTest {
 protected:
  // Gives the first window of the kind, with any text if text is empty, or nullptr. A button is
  // found by the caption it shows now, so "Pause" and "Resume" also tell its state.
  static const widgetset::Window* Find(widgetset::Window::Kind kind, const std::string& text = "") {
    for (const widgetset::Window* window : headless::Windows()) {
      if (window->Type == kind && (text.empty() || window->Text == text)) {
        return window;
      }
    }
    return nullptr;
  }
  static const widgetset::Window* ViewBox() { return Find(widgetset::Window::Kind::PaintBox); }

  // The dot's centre and whether it is filled, from the last paint's ops.
  struct Drawn {
    MapPoint Dot;
    bool Filled = false;
    std::vector<bool> Lit;  // the marks, by their colour: orange
    std::string Text;
  };
  // Rebuilds the picture from the recorded drawing calls, so the tests check what was painted and
  // not what was meant to be. Marks are collected in the order they are drawn, which has to be
  // Left, Right, Up, Down for Lit to be read by index.
  static Drawn Read(const widgetset::Window& box) {
    Drawn drawn;
    for (const DrawOp& op : box.Drawn) {
      if (op.Type == DrawOp::Kind::Ellipse) {
        // The ellipse's right and bottom lie one pixel outside it, hence the - 1: corners at 62
        // and 71 have their centre at (62 + 71 - 1) / 2 = 66.
        drawn.Dot = {(op.Points[0].X + op.Points[1].X - 1) / 2,
                     (op.Points[0].Y + op.Points[1].Y - 1) / 2};
        drawn.Filled = !op.Brush.Clear;
      } else if (op.Type == DrawOp::Kind::Polygon) {
        // The colour's low byte is red: FF red, 80 green and no blue.
        drawn.Lit.push_back(op.Brush.Color == 0x0080FF);
      } else if (op.Type == DrawOp::Kind::Text) {
        drawn.Text += (drawn.Text.empty() ? "" : "\n") + op.Text;  // its two lines
      }
    }
    return drawn;
  }
};

TEST_F(ViewTest, WithoutTheViewTheWindowIsAsItWas) {
  InstallShockMgr();
  QuitAt(60);
  EXPECT_EQ(RunProgram(), 0);
  EXPECT_EQ(ViewBox(), nullptr);
  EXPECT_EQ(MainForm->Height, 109);
  EXPECT_EQ(MainForm->PauseButton, nullptr);
}

// The last case sets the file against the command line: --view in the file is overruled by
// --no-view.
TEST_F(ViewTest, TheViewComesFromTheCommandLineOrTheFileTwiceIsOnceAndNoViewWins) {
  struct Case {
    const char* File;
    const char* CommandLine;
    bool Shown;
  };
  for (const Case& c : {Case{"", "--view --view", true}, Case{"--view\n", "", true},
                        Case{"--view\n--view\n", "", true}, Case{"--view\n", "--no-view", false}}) {
    // Each case runs a whole program, so the host and the global form are cleared first; a paint
    // box left from the case before would make ViewBox find a view that this one never made.
    headless::Reset();
    MainForm = nullptr;
    InstallShockMgr();
    appData.Write(c.File);
    QuitAt(60);
    EXPECT_EQ(RunProgram(c.CommandLine), 0) << c.CommandLine;
    EXPECT_TRUE(headless::ErrorBoxes().empty()) << c.CommandLine;
    EXPECT_EQ(ViewBox() != nullptr, c.Shown)
        << "file '" << c.File << "', '" << c.CommandLine << "'";
  }
}

// Ticks come every 50, and the tilt changes between two of them, at 260. Those from 100 to 250
// read the same tilt and must not paint, so the count is 2 at the probe and 3 at the end.
TEST_F(ViewTest, TheViewGrowsTheWindowBelowQuitAndPaintsOnlyWhatChanged) {
  auto& driver = InstallShockMgr();
  // The vertical tilt comes first here, the horizontal one second, the other way round than in a
  // Tilt.
  driver.SetTilt(0, 30);  // Left held
  Drawn atLeft;
  int paintsAtLeft = 0;
  headless::ScheduleProbe(260, [&] {
    atLeft = Read(*ViewBox());
    paintsAtLeft = ViewBox()->Paints;
    driver.SetTilt(0, 0);
  });
  QuitAt(510);
  EXPECT_EQ(RunProgram("--view"), 0);
  const widgetset::Window* box = ViewBox();
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(box->Top, 32 + 33 + 8) << "below the Quit button";
  EXPECT_EQ(box->Width, kViewWidth);
  EXPECT_EQ(MainForm->Height, 109 + 8 + kViewHeight + 8 + 33 + 8);
  // The caption's middle is 16 + 83 = 99 and the map's middle is 96 pixels into the box, which
  // would put the box at 3; the margin of 4 wins.
  EXPECT_EQ(box->Left, 4) << "its middle under the caption's, 16 + 167 / 2, kept 4 from the edge";
  const widgetset::Window* pause = Find(widgetset::Window::Kind::Button, "Pause");
  ASSERT_NE(pause, nullptr);
  EXPECT_EQ(pause->Left, 4 + (kViewWidth - 113) / 2) << "under the map's middle";
  EXPECT_EQ(pause->Top, box->Top + kViewHeight + 8);
  EXPECT_EQ(MainForm->Width, 208) << "the described width holds both";

  EXPECT_EQ(paintsAtLeft, 2) << "the first paint, then the tick at 50 that read Left";
  EXPECT_EQ(atLeft.Dot, (MapPoint{66, 96}));
  EXPECT_TRUE(atLeft.Filled);
  EXPECT_EQ(atLeft.Lit, (std::vector<bool>{true, false, false, false}));
  EXPECT_EQ(atLeft.Text, "left 30  up 0\nsteering: keys");
  EXPECT_EQ(box->Paints, 3) << "one more for the tick at 300 that read level; none since";
  const Drawn level = Read(*box);
  EXPECT_EQ(level.Dot, (MapPoint{96, 96}));
  EXPECT_EQ(level.Lit, (std::vector<bool>(4, false)));
}

// Between the click at 60 and the resume at 170 no key may go down, though the ticks at 100 and
// 150 still read the tilt for the view.
TEST_F(ViewTest, ThePauseButtonReleasesAtOnceBecomesResumeAndTheViewReadsOn) {
  auto& driver = InstallShockMgr();
  driver.SetTilt(0, 30);
  std::vector<host::KeyEvent> atPause;
  Drawn paused;
  std::string caption;
  headless::Schedule(60, {Input::Click, "PauseButton"});
  // One after the click and well before the tick at 100, so the releases seen here come from the
  // click itself.
  headless::ScheduleProbe(61, [&] {
    atPause = host::KeyboardInput();
    caption = Find(widgetset::Window::Kind::Button, "Resume") != nullptr ? "Resume" : "";
  });
  headless::ScheduleProbe(110, [&] { driver.SetTilt(30, 30); });
  headless::ScheduleProbe(160, [&] { paused = Read(*ViewBox()); });
  // The click names the component, which stays PauseButton while its caption says Resume.
  headless::Schedule(170, {Input::Click, "PauseButton"});
  Drawn again;
  headless::ScheduleProbe(205, [&] { again = Read(*ViewBox()); });
  QuitAt(210);
  EXPECT_EQ(RunProgram("--view"), 0);
  // The tick at 50 presses Left for the horizontal axis and, as the vertical one is level, sends
  // both of its keys up.
  const std::vector<host::KeyEvent> held = {KeyDown(VK_LEFT), KeyUp(VK_UP), KeyUp(VK_DOWN)};
  std::vector<host::KeyEvent> released = held;
  // Pausing sends all four keys up, including those that were not down.
  for (auto key : {VK_LEFT, VK_RIGHT, VK_UP, VK_DOWN}) {
    released.push_back(KeyUp(key));
  }
  EXPECT_EQ(atPause, released) << "every key up at the click";
  EXPECT_EQ(caption, "Resume");
  EXPECT_EQ(paused.Dot, (MapPoint{66, 66})) << "the tilt of 150, read while paused";
  EXPECT_EQ(paused.Lit, (std::vector<bool>(4, false)));
  EXPECT_EQ(paused.Text, "left 30  up 30\npaused: keys");
  std::vector<host::KeyEvent> resumed = released;
  for (const host::KeyEvent& event : {KeyDown(VK_LEFT), KeyDown(VK_UP), KeyUp(VK_LEFT),
                                      KeyUp(VK_RIGHT), KeyUp(VK_UP), KeyUp(VK_DOWN)}) {
    resumed.push_back(event);
  }
  EXPECT_EQ(host::KeyboardInput(), resumed) << "resumed at 170: Left and Up at 200, let go at Quit";
  EXPECT_EQ(again.Lit, (std::vector<bool>{true, false, true, false}))
      << "the same tilt as while paused, and now its keys held";
  EXPECT_NE(Find(widgetset::Window::Kind::Button, "Pause"), nullptr);
}

// The start is paused already, so the pause request at 60 must change nothing, where a toggle
// would resume; the toggle at 70 then does. Both probes come before the tick at 100, so the
// caption can't have waited for one.
TEST_F(ViewTest, RequestsOfAnotherStartShowAtOnceInTheButtonAndTheView) {
  InstallShockMgr();
  std::string afterPause, afterToggle;
  headless::Schedule(60, {Input::Request, kPauseRequest});
  headless::ScheduleProbe(61, [&] { afterPause = MainForm->PauseButton->Caption; });
  headless::Schedule(70, {Input::Request, kToggleRequest});
  headless::ScheduleProbe(71, [&] { afterToggle = MainForm->PauseButton->Caption; });
  QuitAt(80);
  EXPECT_EQ(RunProgram("--view --start-paused"), 0);
  EXPECT_EQ(afterPause, "Resume");
  EXPECT_EQ(afterToggle, "Pause");
}

TEST_F(ViewTest, StartedPausedTheButtonSaysResume) {
  InstallShockMgr().SetTilt(0, 0);
  std::string text;
  headless::ScheduleProbe(55, [&] { text = Read(*ViewBox()).Text; });
  QuitAt(60);
  EXPECT_EQ(RunProgram("--view --start-paused"), 0);
  EXPECT_EQ(MainForm->PauseButton->Caption, "Resume");
  EXPECT_NE(Find(widgetset::Window::Kind::Button, "Resume"), nullptr);
  EXPECT_EQ(text, "left 0  up 0\npaused: keys");
  // No key went down, so none is sent up either, not even at Quit.
  EXPECT_TRUE(host::KeyboardInput().empty());
}

// The report changes after the tick at 50 and is read by the one at 100. A pull of 0.5 g along the
// first axis is the sine of 30 degrees, shown to the right.
TEST_F(ViewTest, TheSensorApiGivesDegrees) {
  auto sensor = std::make_shared<host::SimulatedSensor>();
  host::InstallSystemAccelerometers({sensor});
  headless::ScheduleProbe(60, [sensor] {
    sensor->Report = sensorapi::Acceleration{0.5, 0, -0.87};
  });
  QuitAt(110);
  EXPECT_EQ(RunProgram("--view"), 0);
  EXPECT_EQ(Read(*ViewBox()).Text, "right 30.0\u00b0  up 0.0\u00b0\nsteering: keys");
}

// A level tilt equals the one a new state starts with, so only the sensor's change can bring the
// first tick to repaint; without it the view would go on saying that there is no sensor.
TEST_F(ViewTest, ALevelSensorIsFoundAtTheFirstLook) {
  InstallShockMgr().SetTilt(0, 0);
  std::string text;
  headless::ScheduleProbe(55, [&] { text = Read(*ViewBox()).Text; });
  QuitAt(60);
  EXPECT_EQ(RunProgram("--view"), 0);
  EXPECT_EQ(text, "left 0  up 0\nsteering: keys");
}

TEST_F(ViewTest, WithNoSensorTheViewSaysSo) {
  QuitAt(60);
  EXPECT_EQ(RunProgram("--view"), 0);
  EXPECT_EQ(Read(*ViewBox()).Text, "left 0  up 0\nno sensor: keys");
}

// The view's part of a tick is a look and a comparison: no heap, whatever the tilt does.
TEST_F(ViewTest, TicksWithTheViewAllocateNothing) {
  constexpr int kTicks = 1000;
  auto& driver = InstallShockMgr();
  Options options;
  options.View = true;
  options.Tuned.Hysteresis = 5;  // the tuned decision, as --view is seldom alone
  std::unique_ptr<Program> viewed = WireWindowsProgram(options);
  Application->CreateForm(MainForm, *viewed);
  // The host records device calls and key events in memory of its own. Room for them is made
  // before counting, or its growth would be taken for the program's: two calls for each of the
  // 1001 ticks, and eight events for each one counted.
  host::ReserveDeviceCalls(2 * kTicks + 2);
  host::ReserveKeyboardInput(8 * kTicks);
  MainForm->TimerTimer(nullptr);  // the sensor's name, copied once

  const long before = HeapAllocations();
  for (int n = 0; n < kTicks; ++n) {
    // Failures come every 7 ticks, horizontal tilts repeat after 5 and vertical ones after 3, so
    // the combinations repeat only after 105 ticks and the 1000 pass through all of them.
    driver.SetFailing(n % 7 == 3);
    driver.SetTilt((n % 5) * 20 - 40, 40 - (n % 3) * 40);
    if (n == 500) {
      // The pause falls inside the counted ticks, so the release of the keys and the new caption
      // must do without the heap too, as must the view's ticks while paused.
      viewed->Take(Request::Pause);
    }
    MainForm->TimerTimer(nullptr);
  }
  EXPECT_EQ(HeapAllocations() - before, 0);
  EXPECT_EQ(MainForm->PauseButton->Caption, "Resume") << "the ticks went through the view";
  // The form was made with *viewed, so it is closed while that still lives.
  MainForm->Close();
}

TEST_F(ViewTest, ACaptionThatThisSystemsFontDrawsWiderWidensTheWindowAndTheMapStaysUnderIt) {
  InstallShockMgr();
  // As the caption is measured where the font is wider than the one it was described in.
  std::string text = *widgetset::FindFormResource("TMAINFORM");
  const std::string described = "Width = 167";
  // If the resource no longer holds the described width, find gives npos and replace throws, so
  // the test can't pass on an unchanged form.
  text.replace(text.find(described), described.size(), "Width = 220");
  headless::SetFormResource("TMAINFORM", text);
  QuitAt(110);
  EXPECT_EQ(RunProgram("--view"), 0);
  const widgetset::Window* box = ViewBox();
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(box->Left + kViewWidth / 2, 16 + 220 / 2);
  const widgetset::Window* pause = Find(widgetset::Window::Kind::Button, "Pause");
  ASSERT_NE(pause, nullptr);
  // The button's width of 113 is odd: half of it is cut to 56 and the room beside it is halved
  // with a remainder too, which leaves its middle one pixel short, at 125 for the map's 126.
  EXPECT_EQ(pause->Left + 113 / 2, 16 + 220 / 2 - 1) << "its middle under the map's";
  EXPECT_EQ(MainForm->Width, 16 + 220 + 16 + 2 * 4) << "the caption whole, within the frame";

  // Widened on a screen of 1024 x 768, where the window is placed at its right edge: it stays
  // wholly on it.
  headless::Reset();
  // The reset drops the changed form as well, so it is set again before the second run; the last
  // run leaves it out and gets the described width back.
  headless::SetFormResource("TMAINFORM", text);
  headless::SetWorkArea(widgetset::ScreenArea{0, 0, 1024, 768});
  QuitAt(110);
  EXPECT_EQ(RunProgram("--view"), 0);
  // The form is 260 wide, so its left edge must be at 764. Placed by the described width of 208 it
  // would reach 52 pixels past the screen.
  EXPECT_EQ(MainForm->Left + MainForm->Width, 1024);
  EXPECT_EQ(MainForm->Width, 260);

  headless::Reset();
  QuitAt(110);
  EXPECT_EQ(RunProgram(), 0);
  EXPECT_EQ(MainForm->Width, 208) << "without the view, the window is as described";
}

}  // namespace
