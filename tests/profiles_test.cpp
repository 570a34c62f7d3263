// Profiles: the settings file's [NAME] sections and the options that each has in force, which
// window picks which, and the switch, which lets go at once of what the old output holds and
// steers with the new one from the next tick.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "app/ListProfiles.h"
#include "app/Profiles.h"
#include "app/Settings.h"
#include "app/SettingsFile.h"
#include "tests/program_fixture.h"

namespace {

using Source = widgetset::FrontWindow::Source;
using headless::Input;

// The id goes into Class whatever the desktop, be it an X11 class, a Wayland app id or a Windows
// file name; From says which of them it is. Only X11 windows in these tests are given an instance
// too.
widgetset::FrontWindow Window(Source from, std::string id, std::string instance = "") {
  widgetset::FrontWindow window;
  window.From = from;
  window.Class = std::move(id);
  window.Instance = std::move(instance);
  return window;
}

TEST(WindowPatterns, MatchTheirOwnDesktopsNameInAnyCaseWithStars) {
  const struct {
    const char* Pattern;
    widgetset::FrontWindow Window;
    bool Matches;
  } cases[] = {
      {"class:SuperTuxKart", Window(Source::X11, "SuperTuxKart", "supertuxkart"), true},
      {"class:supertuxkart", Window(Source::X11, "STK", "SuperTuxKart"), true},  // the instance
      {"class:SUPER*", Window(Source::X11, "SuperTuxKart"), true},
      {"class:*Kart", Window(Source::X11, "SuperTuxKart"), true},
      {"class:S*T*K*t", Window(Source::X11, "SuperTuxKart"), true},
      {"class:Super*Kar", Window(Source::X11, "SuperTuxKart"), false},
      {"class:Tux", Window(Source::X11, "SuperTuxKart"), false},
      {"class:*", Window(Source::X11, ""), true},
      {"class:SuperTuxKart", Window(Source::Wayland, "SuperTuxKart"), false},
      {"app:supertuxkart", Window(Source::Wayland, "SuperTuxKart"), true},
      {"app:supertuxkart", Window(Source::X11, "supertuxkart"), false},
      {"exe:maze.exe", Window(Source::Windows, "MAZE.EXE"), true},
      {"exe:*.exe", Window(Source::Windows, "maze.exe"), true},
      {"exe:maze", Window(Source::Windows, "maze.exe"), false},
      {"exe:maze.exe", Window(Source::Unknown, "maze.exe"), false},
  };
  // A pattern is turned back into text as well as matched. The text must come back in the case it
  // was typed in, so ignoring case is a matter for the match and must not change what is stored.
  for (const auto& c : cases) {
    const std::optional<WindowPattern> pattern = ParseWindowPattern(c.Pattern);
    // An assert and not an expectation, since the lines below dereference the pattern.
    ASSERT_TRUE(pattern) << c.Pattern;
    EXPECT_EQ(PatternText(*pattern), c.Pattern);
    EXPECT_EQ(Matches(*pattern, c.Window), c.Matches) << c.Pattern << " " << c.Window.Class;
  }
  // Refused in turn: a kind with nothing after it, an unknown kind, a name without a kind, and a
  // kind in the wrong case. Case is ignored in the name but not in the word before the colon.
  for (const char* word : {"class:", "window:x", "SuperTuxKart", "Class:x"}) {
    EXPECT_FALSE(ParseWindowPattern(word)) << word;
  }
}

// The top sets a dead zone of 25 that racing takes over and maze replaces with 40. Racing brings
// an output of its own, while maze names only keys and their tuning, so the tests can see which
// options survive when the command line changes the output.
constexpr char kTwoGames[] =
    "--dead-zone 25\n"
    "[racing]\n"
    "for = class:SuperTuxKart app:supertuxkart exe:supertuxkart.exe\n"
    "--gamepad\n"
    "--curve 1.8\n"
    "\n"
    "[maze]  # a game of keys\n"
    "for = exe:maze*.exe\n"
    "--keys wasd\n"
    "--dead-zone 40\n"
    "--hysteresis 10\n";

// Starts go through a real settings file at the default path, so that reading the file, merging
// its sections and taking the command line are tested together. SettingsFolder holds the file for
// one test.
class ProfilesStart : public ::testing::Test {
 protected:
  // Linux is the default kind because the files here ask for --gamepad, which the Windows program
  // refuses.
  Start Take(const std::string& file, const std::vector<std::string>& args,
             ProgramKind program = ProgramKind::Linux) {
    appData.Write(file);
    return TakeStart(args, program, settingsfile::DefaultPath());
  }
  // Gives the text of the usage error, or "no error" when the start is accepted, so that a missing
  // refusal shows up as a plain mismatch. Any other exception passes through and fails the test.
  std::string Refused(const std::string& file, const std::vector<std::string>& args,
                      ProgramKind program = ProgramKind::Linux) {
    try {
      Take(file, args, program);
    } catch (const UsageError& error) {
      return error.what();
    }
    return "no error";
  }
  SettingsFolder appData;
};

// The options in force, in short: the output, the keys, the dead zone, and the tuning that
// differs by output.
std::string InForce(const Options& options) {
  // Gamepad is looked at before Mouse, and keys are what is left when neither is set. The key set
  // is named only for the keys output, where it has a use.
  std::string text = options.Gamepad ? "gamepad" : options.Mouse ? "mouse" : "keys";
  if (!options.Gamepad && !options.Mouse) {
    // Tells just two sets apart: the default one is the arrows, and anything else is printed as
    // wasd, the only other set these files use.
    text += options.Tuned.Keys == KeySet{} ? " arrows" : " wasd";
  }
  text += " dz " + std::to_string(options.Tuned.DeadZone);
  // From here on a value is printed only when it differs from its default, so an option that was
  // dropped in the merge disappears from the text.
  if (options.Tuned.Hysteresis != 0) {
    text += " hyst " + std::to_string(options.Tuned.Hysteresis);
  }
  // The curve is kept in tenths: --curve 1.8 is printed as 18, and the default of 10 is left out.
  if (options.Tuned.Curve != 10) {
    text += " curve " + std::to_string(options.Tuned.Curve);
  }
  if (options.Tuned.Pulse) {
    text += " pulse";
  }
  if (options.Tuned.MouseSpeed != 0) {
    text += " speed " + std::to_string(options.Tuned.MouseSpeed);
  }
  return text;
}

TEST_F(ProfilesStart, TheFilesTopIsEveryProfilesDefaultsAndTheCommandLineWinsOverBoth) {
  const struct {
    std::vector<std::string> Args;
    std::map<std::string, std::string> Expected;  // "" the defaults
  } cases[] = {
      {{},
       {{"", "keys arrows dz 25"},
        {"racing", "gamepad dz 25 curve 18"},
        {"maze", "keys wasd dz 40 hyst 10"}}},
      {{"--dead-zone", "30"},
       {{"", "keys arrows dz 30"},
        {"racing", "gamepad dz 30 curve 18"},
        {"maze", "keys wasd dz 30 hyst 10"}}},
      // The command line's output drops what a profile says for another.
      {{"--mouse", "--mouse-speed", "20"},
       {{"", "mouse dz 25 speed 20"},
        {"racing", "mouse dz 25 curve 18 speed 20"},
        {"maze", "mouse dz 40 speed 20"}}},
      {{"--pulse"},
       {{"", "keys arrows dz 25 pulse"},
        {"racing", "keys arrows dz 25 curve 18 pulse"},  // --curve has a meaning for --pulse
        {"maze", "keys wasd dz 40 hyst 10 pulse"}}},
      {{"--no-gamepad"},
       {{"", "keys arrows dz 25"},
        {"racing", "keys arrows dz 25"},
        {"maze", "keys wasd dz 40 hyst 10"}}},
  };
  // The defaults go in under the empty name, which no profile can have, as [] is refused.
  // Comparing whole maps also catches a profile that is missing or one too many. With --mouse, for
  // instance, maze loses its wasd and hysteresis but keeps its dead zone of 40, while racing keeps
  // its curve.
  for (const auto& c : cases) {
    const Start start = Take(kTwoGames, c.Args);
    std::map<std::string, std::string> found{{"", InForce(start.Chosen)}};
    for (const Profile& profile : start.Profiles) {
      found[profile.Name] = InForce(profile.Chosen);
    }
    EXPECT_EQ(found, c.Expected) << ::testing::PrintToString(c.Args);
  }
  const Start start = Take(kTwoGames, {});
  ASSERT_EQ(start.Profiles.size(), 2u);
  // Sets holds the profile's own lines as they were written, 1.8 and not 18, without its for =
  // line and without the dead zone that it has from the top.
  EXPECT_EQ(start.Profiles[0].Sets, (std::vector<std::string>{"--gamepad", "--curve 1.8"}));
  EXPECT_EQ(start.Profiles[0].For.size(), 3u);
  // Zero means that no profile is forced; a forced one is counted from 1.
  EXPECT_EQ(start.Forced, 0u);
}

TEST_F(ProfilesStart, AProfilesOutputDropsTheTopsOptionsForAnother) {
  // The top asks for wasd, hysteresis and pulse, which mean nothing to a gamepad or a pointer. The
  // profiles stick and pointer must shed them without a conflict, while the profile keys stays
  // with the keys and turns off the pulse alone.
  const Start start = Take(
      "--keys wasd\n--hysteresis 5\n--pulse\n[stick]\n--gamepad\n"
      "[pointer]\n--mouse\n--stick-floor 20\n[keys]\n--no-pulse\n",
      {});
  ASSERT_EQ(start.Profiles.size(), 3u);
  EXPECT_EQ(InForce(start.Chosen), "keys wasd dz 20 hyst 5 pulse");
  EXPECT_EQ(InForce(start.Profiles[0].Chosen), "gamepad dz 20");
  EXPECT_EQ(InForce(start.Profiles[1].Chosen), "mouse dz 20");
  // InForce does not print the stick floor, so it is looked at directly.
  EXPECT_EQ(start.Profiles[1].Chosen.Tuned.StickFloor, 20);
  EXPECT_EQ(InForce(start.Profiles[2].Chosen), "keys wasd dz 20 hyst 5");
  EXPECT_TRUE(start.Profiles[0].For.empty()) << "a profile for no window: --profile's alone";
}

TEST_F(ProfilesStart, EveryBadLineOfAProfileIsAUsageErrorWithFileAndLine) {
  // Each expected text starts after the path, with the line number, so the path is put in front of
  // it when comparing.
  const std::string file = settingsfile::DefaultPath();
  const struct {
    std::string Text;
    std::string Says;
    ProgramKind Program = ProgramKind::Linux;
  } cases[] = {
      {"[racing game]\n",
       ":1: '[racing game]' is not a profile's name: [NAME], of letters, "
       "digits, - and _"},
      {"[]\n", ":1: '[]' is not a profile's name"},
      {"[racing\n", ":1: '[racing' is not a profile's name"},
      {"[a]\n[b]\n[a]\n", ":3: the profile a is here a second time (first at line 1)"},
      {"for = class:x\n", ":1: a for = line belongs to a profile, after its [NAME]"},
      {"[a]\nfor = class:x\nfor = app:y\n",
       ":3: the profile a has its for = line already (line 2)"},
      {"[a]\nfor =\n", ":2: for = names no window: give class:PATTERN, app:PATTERN or exe:PATTERN"},
      {"[a]\nfor = class:x window:y\n",
       ":2: 'window:y' is not class:PATTERN, app:PATTERN or exe:PATTERN"},
      {"[a]\n--rate 20\n",
       ":2: --rate is the program's, not a game's: give it at the file's "
       "top, before the first profile"},
      {"[a]\n--view\n", ":2: --view is the program's, not a game's"},
      {"[a]\n--start-paused\n", ":2: --start-paused is the program's, not a game's"},
      {"[a]\n--rotate 90\n", ":2: --rotate is the program's, not a game's"},
      {"[a]\n--sensor iio\n", ":2: --sensor is the program's, not a game's"},
      {"[a]\n--level\n", ":2: --level is for the command line, not the settings file"},
      {"[a]\n--list-sensors\n",
       ":2: --list-sensors is for the command line, not the settings file"},
      {"[a]\n--config other.conf\n", ":2: --config is for the command line, not the settings file"},
      {"[a]\n--dead-zone x\n", ":2: --dead-zone takes a whole number of counts from 0 to 32767"},
      {"[a]\n--gamepad\n", ":2: --gamepad: a virtual gamepad needs the native Linux program",
       ProgramKind::Windows},
      // Conflicts are judged for each profile, and said with its name.
      {"[a]\n--mouse\n--gamepad\n",
       ":1: the profile a: --mouse and --gamepad each replace the keys: give one of them"},
      {"--hysteresis 15\n[a]\nfor = class:x\n--dead-zone 10\n",
       ":2: the profile a: --hysteresis 15 is wider than the dead zone, 10 (with the options of "
       "the file's top)"},
  };
  for (const auto& c : cases) {
    const std::string said = Refused(c.Text, {}, c.Program);
    // rfind from position 0 finds the text only at the very start. A case may therefore give just
    // the beginning of a long message, as the one for [] does.
    EXPECT_EQ(said.rfind(file + c.Says, 0), 0u) << c.Text << "\nsaid: " << said;
  }
  EXPECT_EQ(Refused("[a]\n--dead-zone 10\n", {"--hysteresis", "15"}),
            file +
                ":1: the profile a: --hysteresis 15 is wider than the dead zone, 10 (with the "
                "options of the profile)");
}

TEST_F(ProfilesStart, ProfileForcesOneAndNamesTheKnownOnesWhereThereIsNone) {
  const Start start = Take(kTwoGames, {"--profile", "maze"});
  // Forced counts from 1 so that 0 can stand for none. Maze is the second section, hence 2, and
  // its place in Profiles is one less.
  EXPECT_EQ(start.Forced, 2u);
  EXPECT_EQ(InForce(start.Profiles[start.Forced - 1].Chosen), "keys wasd dz 40 hyst 10");
  const std::string file = settingsfile::DefaultPath();
  EXPECT_EQ(Refused(kTwoGames, {"--profile", "fast"}),
            "--profile: there is no profile fast in " + file + " (it has racing, maze)");
  // The form with = must be taken like the one with a space. A file without any section still gets
  // an answer, with "none" in place of the names.
  EXPECT_EQ(Refused("--pulse\n", {"--profile=fast"}),
            "--profile: there is no profile fast in " + file + " (it has none)");
  // The value is missing altogether, so the message names neither a profile nor the file.
  EXPECT_EQ(Refused("", {"--profile"}), "--profile needs a profile's name");
}

TEST_F(ProfilesStart, ListProfilesSaysWhatEachIsForWhatItSetsAndWhatTheWindowInFrontPicks) {
  const Start start = Take(kTwoGames, {"--list-profiles"});
  EXPECT_EQ(start.Asked, Action::ListProfiles);
  const std::string listed = ProfilesText(start, Window(Source::X11, "SuperTuxKart"));
  // The whole text is compared, so the order is checked too: the note on the settings file, the
  // profiles as the file has them, and last the window in front.
  EXPECT_EQ(listed, start.SettingsNote() +
                        "\n[racing]\n"
                        "  for: class:SuperTuxKart app:supertuxkart exe:supertuxkart.exe\n"
                        "  sets: --gamepad, --curve 1.8\n"
                        "[maze]\n"
                        "  for: exe:maze*.exe\n"
                        "  sets: --keys wasd, --dead-zone 40, --hysteresis 10\n"
                        "in front: SuperTuxKart from X11: profile racing\n");
  // Gives the last line with its newline. The search starts at size - 2 to pass over the newline
  // that ends the text: in "a\\nb\\n", 4 characters long, it starts at 2, finds the newline at 1
  // and returns "b\\n" from 2.
  const auto lastLine = [&start](const widgetset::FrontWindow& front) {
    const std::string text = ProfilesText(start, front);
    const std::size_t from = text.rfind('\n', text.size() - 2) + 1;
    return text.substr(from);
  };
  // Matches exe:maze*.exe in spite of the capital M, the star standing for the 2.
  EXPECT_EQ(lastLine(Window(Source::Windows, "Maze2.exe")),
            "in front: Maze2.exe from Windows: profile maze\n");
  EXPECT_EQ(lastLine(Window(Source::Wayland, "org.gnome.Nautilus")),
            "in front: org.gnome.Nautilus from Wayland: the defaults\n");
  // Left as constructed but for Why: with no known source no pattern can match, so the defaults
  // are used and the reason is printed.
  widgetset::FrontWindow unknown;
  unknown.Why = "this desktop does not say which window is in front";
  EXPECT_EQ(lastLine(unknown),
            "in front: unknown (this desktop does not say which window is in front): the "
            "defaults\n");
}

// The program with a recorded output for each profile, to see what each is handed and when
// each is made.
class ProfileSwitch : public ::testing::Test {
 protected:
  ProfileSwitch() {
    // Makes a factory for one output. Its number picks both the count of openings and the list it
    // records into: 0 for the defaults, 1 for a, 2 for b. The count goes up when the program calls
    // the factory, not when it is handed over, which lets the tests see when an output is made.
    auto open = [this](int which) {
      return [this, which]() -> std::unique_ptr<TiltOutput> {
        ++opened[which];
        return std::make_unique<RecordedOutput>(steered[which]);
      };
    };
    program = std::make_unique<Program>(
        [this](std::chrono::milliseconds) {
          auto sensor = std::make_unique<FixedTilt>();
          tilt = &sensor->At;
          return sensor;
        },
        open(0));
    Profile a;
    a.Name = "a";
    a.For = {*ParseWindowPattern("class:A")};
    Profile b;
    b.Name = "b";
    // Window A fits both profiles, since b lists class:A as well. The tests expect a for it, so
    // the first profile that matches wins and the order of the list matters.
    b.For = {*ParseWindowPattern("class:B*"), *ParseWindowPattern("class:A")};
    // The factories stand in the order of the profiles, one for each. The one for the defaults
    // went to the constructor.
    program->UseProfiles({a, b}, {open(1), open(2)});
  }

  // A sensor whose every read gives `At`.
  struct FixedTilt final : TiltSource {
    bool Read(Tilt& tilt) override {
      tilt = At;
      return true;
    }
    void Level() override {}
    Tilt At{30, 0};
  };

  std::unique_ptr<Program> program;
  Tilt* tilt = nullptr;
  // What each output was handed, in order; an empty tilt in it is a release.
  std::vector<Tilt> steered[3];
  int opened[3] = {};
};

TEST_F(ProfileSwitch, ASwitchLetsGoAtOnceAndTheNextTickSteersTheNewProfileMadeOnFirstUse) {
  program->FrontChanged(Window(Source::X11, "A"));  // before the window: it opens with a's
  program->Start(std::chrono::milliseconds(50));
  // The array is copied into a vector because comparing arrays would compare addresses. The
  // defaults' output is not made at all, as a's window was known before Start.
  EXPECT_EQ((std::vector<int>(opened, opened + 3)), (std::vector<int>{0, 1, 0}));
  program->Tick();
  // Bee fits b's class:B*. The switch is made within this call: a has its release, and b's output
  // exists, before another tick has run.
  program->FrontChanged(Window(Source::X11, "Bee"));
  EXPECT_EQ(steered[1], (std::vector<Tilt>{{30, 0}, {}})) << "released at the switch";
  EXPECT_TRUE(steered[2].empty()) << "nothing until the next tick";
  EXPECT_EQ(opened[2], 1);
  program->Tick();
  EXPECT_EQ(steered[2], (std::vector<Tilt>{{30, 0}}));

  // Our own window in front keeps the profile; the same profile again changes nothing.
  widgetset::FrontWindow ours = Window(Source::X11, "Tiltkeys");
  // Tiltkeys fits neither profile. Without this mark the program would go over to the defaults,
  // and b's list would have a release between its two tilts.
  ours.Ours = true;
  program->FrontChanged(ours);
  // Another window, but it fits b again. The profile decides and not the window, so nothing is
  // released.
  program->FrontChanged(Window(Source::X11, "Bo"));
  program->Tick();
  EXPECT_EQ(steered[2], (std::vector<Tilt>{{30, 0}, {30, 0}}));

  // None that a profile is for: the defaults; back to a, whose output is made once only.
  program->FrontChanged(Window(Source::X11, "Editor"));
  program->Tick();
  program->FrontChanged(Window(Source::X11, "A"));
  program->Tick();
  // The one release in b's list belongs to the change to Editor; neither our own window nor Bo
  // left one.
  EXPECT_EQ(steered[2], (std::vector<Tilt>{{30, 0}, {30, 0}, {}}));
  EXPECT_EQ(steered[0], (std::vector<Tilt>{{30, 0}, {}}));
  EXPECT_EQ(steered[1], (std::vector<Tilt>{{30, 0}, {}, {30, 0}}));
  // Window A was in front twice, yet its output was opened once: the first one was kept while the
  // others were in use.
  EXPECT_EQ((std::vector<int>(opened, opened + 3)), (std::vector<int>{1, 1, 1}));

  // A pause is the program's, whatever the profile: a switch while paused steers nothing.
  program->Pause(true);
  program->FrontChanged(Window(Source::X11, "B"));
  program->Tick();
  EXPECT_TRUE(program->Paused());
  // The last release here is from the pause. The switch to b that follows finds nothing held and
  // adds no second one, and b's list stays at its three entries.
  EXPECT_EQ(steered[1], (std::vector<Tilt>{{30, 0}, {}, {30, 0}, {}}));
  EXPECT_EQ(steered[2].size(), 3u);
  program->Stop();
}

TEST_F(ProfileSwitch, TheViewShowsTheProfileInUseAndLooksAgainAtASwitch) {
  using Output = TiltMapScale::Output;
  // One scale for each output, the defaults' first and then the profiles' in their order. Only a
  // has the pointer's, so the scale in use tells which profile the view follows.
  program->ShowViews({TiltMapScale(Tuning{}, Output::Keys), TiltMapScale(Tuning{}, Output::Pointer),
                      TiltMapScale(Tuning{}, Output::Keys)});
  program->Start(std::chrono::milliseconds(50));
  program->Tick();
  TiltMapState shown;
  // Look answers whether there is something new to show and fills in the state. Here the news is
  // the first tick.
  EXPECT_TRUE(program->Look(shown));
  EXPECT_EQ(shown.Profile, "the defaults (window unknown)") << "nothing read yet";
  program->FrontChanged(Window(Source::X11, "Editor"));
  EXPECT_TRUE(program->Look(shown)) << "the same profile, the window now known";
  EXPECT_EQ(shown.Profile, "the defaults");
  EXPECT_FALSE(program->ViewScale()->Analog);
  program->Tick();
  // The tick brought the same tilt under the same profile, so there is nothing to draw again.
  EXPECT_FALSE(program->Look(shown));
  program->FrontChanged(Window(Source::X11, "A"));
  // No tick has run since the switch: the change of profile alone must make the view look again.
  EXPECT_TRUE(program->Look(shown));
  EXPECT_EQ(shown.Profile, "a");
  ASSERT_NE(program->ViewScale(), nullptr);
  EXPECT_TRUE(program->ViewScale()->Analog) << "a's own scale: the pointer's";
  const std::string text = TiltMapText(shown, *program->ViewScale());
  // The first line of the text is cut off, so that only the line with the output and the profile's
  // name is compared.
  EXPECT_EQ(text.substr(text.find('\n') + 1), "no sensor: pointer, a");
  program->Stop();
}

// The Windows program: the foreground window looked at on each tick, one call, and its
// process's image name only when another is in front.
using ForegroundTest = ProgramTest;

// The two profiles have different outputs, so the record shows which one is in force: letters for
// maze, pointer moves for marble, and arrows for the defaults, which are for any other program.
constexpr char kGames[] =
    "[maze]\nfor = exe:maze.exe\n--keys wasd\n"
    "[marble]\nfor = exe:marble.exe\n--mouse\n";

int Count(const std::vector<std::string_view>& calls, std::string_view name) {
  return static_cast<int>(std::count(calls.begin(), calls.end(), name));
}

TEST_F(ForegroundTest, TheKeysFollowTheProfileOfTheForegroundWindowsProgram) {
  appData.Write(kGames);
  InstallShockMgr().SetTilt(0, 30);  // left
  const HWND maze = host::AddWindow({L"MazeWindow", 10, L"C:\\Games\\maze.exe"});
  const HWND marble = host::AddWindow({L"Marble", 11, L"Z:\\home\\player\\marble.exe"});
  // A menu has a window of its own, of the system's class #32768. It belongs to marble's process,
  // as its number 11 shows, but it is the class that has it passed over.
  const HWND menu = host::AddWindow({L"#32768", 11, L"Z:\\home\\player\\marble.exe"});
  const HWND editor = host::AddWindow({L"Notepad", 12, L"C:\\Windows\\notepad.exe"});
  host::SetForeground(maze);
  std::vector<host::KeyEvent> atMarble;
  std::size_t movesAtMenu = 0;
  std::size_t imagesAtMenu = 0;
  // The foreground changes between two ticks, here 100 and 150, so the program learns of it at the
  // next one, and each step below has its own tick to show its effect.
  headless::ScheduleProbe(120, [&] { host::SetForeground(marble); });
  headless::ScheduleProbe(170, [&] { atMarble = host::KeyboardInput(); });
  headless::ScheduleProbe(220, [&] {
    host::SetForeground(menu);  // a menu: passed over, the profile kept
    // Counted before the tick at 250 has seen the menu: 2 so far, for maze and marble. The total
    // at the end is 3 with the editor, so neither the menu nor the empty foreground cost a query.
    imagesAtMenu =
        static_cast<std::size_t>(Count(host::DesktopCalls(), "QueryFullProcessImageNameW"));
  });
  headless::ScheduleProbe(270, [&] {
    // Counted after the tick at 250, where the menu was in front, and before the one at 300, where
    // no window is. The one move more that is expected at the end is that tick's.
    movesAtMenu = host::PointerInput().size();
    host::SetForeground(nullptr);  // none: passed over too
  });
  headless::ScheduleProbe(320, [&] { host::SetForeground(editor); });
  QuitAt(380);
  EXPECT_EQ(RunProgram(), 0);

  const std::vector<host::KeyEvent> wasdLeft = {KeyDown('A'), KeyUp('W'), KeyUp('S')};
  const std::vector<host::KeyEvent> wasdUp = {KeyUp('A'), KeyUp('D'), KeyUp('W'), KeyUp('S')};
  std::vector<host::KeyEvent> expected = wasdLeft;
  // Twice, because a held key is sent again at each tick: once at 50 and once at 100.
  expected.insert(expected.end(), wasdLeft.begin(), wasdLeft.end());
  expected.insert(expected.end(), wasdUp.begin(), wasdUp.end());
  EXPECT_EQ(atMarble, expected) << "A held at 50 and 100; at 150 released, then the pointer";
  EXPECT_GE(movesAtMenu, 3u) << "the pointer moved at 150, 200 and 250";
  EXPECT_EQ(host::PointerInput().size(), movesAtMenu + 1) << "and at 300, the menu passed over";
  // The way back from the pointer to the keys adds no key-ups, as the pointer held no key. The
  // tick at 350 sends the arrows' Left, and Quit at 380 lets go of it.
  expected.insert(expected.end(), {KeyDown(VK_LEFT), KeyUp(VK_UP), KeyUp(VK_DOWN)});
  expected.insert(expected.end(), {KeyUp(VK_LEFT), KeyUp(VK_RIGHT), KeyUp(VK_UP), KeyUp(VK_DOWN)});
  EXPECT_EQ(host::KeyboardInput(), expected) << "the editor: the defaults' arrows, let go at Quit";

  const std::vector<std::string_view>& calls = host::DesktopCalls();
  // The ticks from 50 to 350 are 7, and the start asks twice before them.
  EXPECT_EQ(Count(calls, "GetForegroundWindow"), 2 + 7) << "at the start, then one a tick";
  EXPECT_EQ(Count(calls, "QueryFullProcessImageNameW"), 3) << "maze, marble, the editor";
  EXPECT_EQ(imagesAtMenu, 2u);
  // Each process opened for its name must be closed again, or a program that runs for hours would
  // pile up handles.
  EXPECT_EQ(Count(calls, "OpenProcess"), Count(calls, "CloseHandle"));
  EXPECT_EQ(host::OpenProcesses(), 0);
  EXPECT_TRUE(headless::ErrorBoxes().empty());
}

TEST_F(ForegroundTest, TheWindowInFrontIsItsProgramsFileNameInUtf8OrSaysWhyNot) {
  const struct {
    host::DesktopWindow Window;
    Source From;
    std::string Class;
    std::string Why;
  } cases[] = {
      {{L"Game", 12, L"C:\\Jeux\\\u00e9t\u00e9\U0001F3AE.exe"},
       Source::Windows,
       "\xC3\xA9t\xC3\xA9\xF0\x9F\x8E\xAE.exe",
       ""},
      {{L"Game", 13, L"Z:/home/player/marble.exe"}, Source::Windows, "marble.exe", ""},
      {{L"Game", 14, L""}, Source::Unknown, "", "its process cannot be opened"},
      {{L"#32769", 15, L"C:\\Windows\\explorer.exe"}, Source::Unknown, "", "no window is in front"},
  };
  // The name is what follows the last separator, be it a backslash or a slash. In UTF-8 each é
  // takes two bytes and U+1F3AE takes four. Of the cases without a name, the one with an empty
  // path has a process that won't open, and the one of class #32769 is the desktop itself, which
  // counts as no window although it has a path.
  for (const auto& c : cases) {
    host::SetForeground(host::AddWindow(c.Window));
    const widgetset::FrontWindow front = widgetset::ReadFrontWindow();
    EXPECT_EQ(front.From, c.From) << c.Class << c.Why;
    EXPECT_EQ(front.Class, c.Class);
    EXPECT_EQ(front.Why, c.Why);
    EXPECT_FALSE(front.Ours);
  }
  host::SetForeground(nullptr);
  EXPECT_EQ(widgetset::ReadFrontWindow().Why, "no window is in front");
  // Checked after the failed case as well: a process that could not be opened must not be counted
  // as open.
  EXPECT_EQ(host::OpenProcesses(), 0);
}

TEST_F(ForegroundTest, WithoutProfilesTheForegroundIsNeverAsked) {
  appData.Write("--keys wasd\n");
  InstallShockMgr().SetTilt(0, 30);
  host::SetForeground(host::AddWindow({}));
  QuitAt(160);
  EXPECT_EQ(RunProgram(), 0);
  EXPECT_TRUE(host::DesktopCalls().empty());
  // Shows that the program did steer, so the empty list of desktop calls is not just that of a run
  // without ticks.
  EXPECT_FALSE(host::KeyboardInput().empty());
}

TEST_F(ForegroundTest, OurOwnWindowInFrontKeepsTheProfileAndListProfilesIsABox) {
  appData.Write(kGames);
  InstallShockMgr().SetTilt(0, 30);
  host::SetForeground(host::AddWindow({L"MazeWindow", 10, L"C:\\Games\\maze.exe"}));
  // The form exists only while the program runs, so its handle has to be fetched inside the probe
  // and not when the probe is scheduled.
  headless::ScheduleProbe(120,
                          [] { host::SetForeground(reinterpret_cast<HWND>(MainForm->Handle)); });
  QuitAt(230);
  EXPECT_EQ(RunProgram(), 0);
  // Had our window been taken for a program without a profile, the ticks at 150 and 200 would have
  // pressed the defaults' Left arrow.
  for (const host::KeyEvent& event : host::KeyboardInput()) {
    EXPECT_NE(event.VirtualKey, VK_LEFT) << "maze's wasd throughout";
  }
  // S is the last key that a release of wasd lets go of, so the release at Quit went to maze's
  // keys too.
  EXPECT_EQ(host::KeyboardInput().back(), KeyUp('S'));

  headless::Reset();
  MainForm = nullptr;  // gone with the application
  // The settings file is still the one written above, so marble's profile is there to be picked.
  host::SetForeground(host::AddWindow({L"Marble", 11, L"C:\\marble.exe"}));
  EXPECT_EQ(RunProgram("--list-profiles"), 0);
  ASSERT_EQ(headless::ErrorBoxes().size(), 1u);
  std::string box = headless::ErrorBoxes()[0].Text;
  // The box breaks its text into lines, and a break may fall within the phrase looked for below;
  // with spaces in place of newlines the search doesn't depend on the width.
  std::replace(box.begin(), box.end(), '\n', ' ');  // as wrapped for the box
  // The list is shown in the same kind of box as an error, and this flag is what tells the two
  // apart.
  EXPECT_TRUE(headless::ErrorBoxes()[0].Information);
  EXPECT_NE(box.find("[marble]"), std::string::npos) << box;
  EXPECT_NE(box.find("in front: marble.exe from Windows: profile marble"), std::string::npos)
      << box;
}

}  // namespace
