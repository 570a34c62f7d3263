// The settings file: how its lines are read, what is refused in it, where it is found, and how
// the command line wins over it.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <vector>

#include "app/Settings.h"
#include "app/SettingsFile.h"
#include "tests/settings_folder.h"

namespace {

// Drops the line numbers, which the table below does not list; they are compared separately at its
// end.
std::vector<std::vector<std::string>> Options(const std::vector<SettingsLine>& lines) {
  std::vector<std::vector<std::string>> options;
  for (const SettingsLine& line : lines) {
    options.push_back(line.Args);
  }
  return options;
}

// A text that parses gives "no error" instead of failing here, so the caller's comparison shows
// what came in place of the message. An exception of another type passes through and fails the
// test.
std::string ParseError(const std::string& text) {
  try {
    ParseSettings(text, "my.conf");
  } catch (const UsageError& error) {
    return error.what();
  }
  return "no error";
}

TEST(Settings, EachLineIsOneOptionSpelledAsOnTheCommandLine) {
  // The cases fix these rules. The name ends at the first blank and the rest of the line is one
  // value, commas and spaces included, trimmed at both ends. "--dead-zone=30" stays one argument.
  // A # starts a comment only at the start of a line or after a blank, so /srv/rig#2/iio is kept
  // whole. Quotes are removed only as a matching pair, and protect a # between them; 'wasd" keeps
  // both marks. A UTF-8 byte order mark and the CR of a CR LF are dropped.
  const struct {
    const char* Text;
    std::vector<std::vector<std::string>> Options;
  } cases[] = {
      {"", {}},
      {"--pulse", {{"--pulse"}}},
      {"--keys wasd\n--pulse\n", {{"--keys", "wasd"}, {"--pulse"}}},
      {"\xEF\xBB\xBF--keys wasd\r\n--pulse\r\n", {{"--keys", "wasd"}, {"--pulse"}}},
      {"# racing\n\n   \n  # indented comment\n--dead-zone 30", {{"--dead-zone", "30"}}},
      {"  --dead-zone\t 30  \r\n", {{"--dead-zone", "30"}}},
      {"--dead-zone=30", {{"--dead-zone=30"}}},
      {"--mount-matrix \"0, 1, 0; 1, 0, 0; 0, 0, 1\"",
       {{"--mount-matrix", "0, 1, 0; 1, 0, 0; 0, 0, 1"}}},
      {"--mount-matrix 0, 1, 0; 1, 0, 0; 0, 0, 1",
       {{"--mount-matrix", "0, 1, 0; 1, 0, 0; 0, 0, 1"}}},
      {"--sensor /sys/bus/iio/devices/iio:device0 # the base's",
       {{"--sensor", "/sys/bus/iio/devices/iio:device0"}}},
      {"--keys wasd\t# racing", {{"--keys", "wasd"}}},
      {"--sensor /srv/rig#2/iio", {{"--sensor", "/srv/rig#2/iio"}}},
      {"--sensor \"/srv/a #2\" # quoted", {{"--sensor", "/srv/a #2"}}},
      {"--mount-matrix '0, 1, 0; 1, 0, 0; 0, 0, 1'",
       {{"--mount-matrix", "0, 1, 0; 1, 0, 0; 0, 0, 1"}}},
      {"--sensor '/srv/a #2'", {{"--sensor", "/srv/a #2"}}},
      {"--keys 'wasd\"", {{"--keys", "'wasd\""}}},
      {"--pulse # on", {{"--pulse"}}},
      {"--keys caf\xC3\xA9", {{"--keys", "caf\xC3\xA9"}}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Options(ParseSettings(c.Text, "my.conf").Top), c.Options) << c.Text;
  }
  // Numbers count the lines of the file, not the options: with the comment and the blank lines
  // included, --pulse is on 3 and --keys on 5.
  const std::vector<SettingsLine> lines = ParseSettings("# a\n\n--pulse\r\n\n--keys wasd", "f").Top;
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0].Number, 3);
  EXPECT_EQ(lines[1].Number, 5);
}

TEST(Settings, ABadLineIsNamedByFileAndNumber) {
  const struct {
    // A std::string, because some texts hold NUL bytes. Those are built with an explicit length,
    // as a plain literal would end at the first NUL: "--keys wa", the NUL and "sd" make 9 + 1 + 2
    // = 12.
    std::string Text;
    // Only the start of the message. A file in UTF-16 is refused as a whole, so its message
    // carries no line number. A CR counts as a control character when no LF follows it.
    const char* Says;
  } cases[] = {
      {"--pulse\nkeys wasd", "my.conf:2: 'keys' is not an option"},
      {"\n\n-p", "my.conf:3: '-p' is not an option"},
      {"--", "my.conf:1: '--' is not an option"},
      {"--pulse\r\n--keys caf\xE9", "my.conf:2: this line is not UTF-8 text"},
      {std::string("\xFF\xFE-\0-\0", 6), "my.conf: saved as UTF-16: save it as UTF-8"},
      {std::string("\xFE\xFF\0-\0-", 6), "my.conf: saved as UTF-16: save it as UTF-8"},
      {"--keys \xED\xA0\x80", "my.conf:1: this line is not UTF-8 text"},  // a surrogate
      {"--keys \xC0\xAF", "my.conf:1: this line is not UTF-8 text"},      // overlong
      {std::string("--keys wa\0sd", 12),
       "my.conf:1: this line holds a control character, U+0000 (NUL)"},
      {"--pulse\n--keys \x1b[A", "my.conf:2: this line holds a control character, U+001B"},
      {"--dead-zone 3\r0", "my.conf:1: this line holds a control character, U+000D"},
      {"--keys \x7f", "my.conf:1: this line holds a control character, U+007F"},
  };
  for (const auto& c : cases) {
    // rfind from position 0 can match only there, so a result of 0 means that the message starts
    // with the text.
    EXPECT_EQ(ParseError(c.Text).rfind(c.Says, 0), 0u) << ParseError(c.Text);
  }
}

TEST(Settings, ALineOfMoreThan1000CharactersIsRefusedWithItsStartAlone) {
  const std::string keys = "--sensor /" + std::string(990, 'x');  // 1000 characters
  EXPECT_EQ(ParseError(keys), "no error");
  EXPECT_EQ(ParseError("\n" + keys + "x"),
            "my.conf:2: this line is longer than 1000 characters: '--sensor /" +
                std::string(30, 'x') + "...'");
  std::string accents = "--sensor /";
  // The line comes to 1000 characters but 10 + 2 * 990 = 1990 bytes, so a limit on bytes would
  // refuse it.
  for (int i = 0; i < 990; ++i) {
    accents += "\xC3\xA9";  // é, two bytes
  }
  EXPECT_EQ(ParseError(accents), "no error") << "characters, not bytes";
  const std::string said = ParseError(accents + "\xC3\xA9");
  EXPECT_EQ(
      said.rfind("my.conf:1: this line is longer than 1000 characters: '--sensor /\xC3\xA9", 0),
      0u);
  // The quoted part is 10 bytes of ASCII and 30 accented letters of two bytes each, 60. A cut
  // after 40 bytes would leave only 15 letters and a shorter message.
  EXPECT_EQ(
      said.size(),
      std::string("my.conf:1: this line is longer than 1000 characters: '...'").size() + 10 + 60)
      << "40 characters, no half of one";
}

class StartTest : public ::testing::Test {
 protected:
  // As the native program takes them, with its own options (--sensor) and actions
  // (--list-sensors).
  Start Take(const std::vector<std::string>& args) {
    // Cleared before the call, which may throw: a refused start then leaves no values of an
    // earlier one to be taken for its own.
    steering = {};
    sensor.clear();
    // The default path is asked for on each call and follows APPDATA, which appData has pointed at
    // the test's folder.
    Start start = TakeStart(args, ProgramKind::Linux, settingsfile::DefaultPath());
    steering = start.Chosen.Tuned;
    sensor = start.Chosen.Sensor;
    return start;
  }

  // Goes through Take, so a start that is accepted here also replaces steering and sensor.
  std::string Refused(const std::vector<std::string>& args) {
    try {
      Take(args);
    } catch (const UsageError& error) {
      return error.what();
    }
    return "no error";
  }

  // Each test gets a new fixture and with it an empty folder, so there is no settings file until
  // the test writes one.
  SettingsFolder appData;
  Tuning steering;
  std::string sensor;
};

TEST_F(StartTest, TheFileIsReadFirstAndTheCommandLineWinsForEachOptionItGives) {
  const std::string file = appData.Write("--keys wasd\n--dead-zone 30\n--sensor iio\n");
  // With an empty command line, the values below can come only from the file or the defaults.
  Start start = Take({});
  EXPECT_TRUE(start.SettingsRead);
  EXPECT_EQ(start.SettingsFile, file);
  EXPECT_EQ(start.SettingsNote(), "Settings: " + file + " (read).");
  EXPECT_EQ(steering.Keys, (KeySet{Key::A, Key::D, Key::W, Key::S}));
  EXPECT_EQ(steering.DeadZone, 30);
  EXPECT_EQ(sensor, "iio") << "the program's own options come from the file too";

  // Both spellings of a value, as the next argument and after =, win over the file.
  Take({"--dead-zone", "40", "--sensor=hdaps"});
  EXPECT_EQ(steering.Keys, (KeySet{Key::A, Key::D, Key::W, Key::S})) << "not given: the file's";
  EXPECT_EQ(steering.DeadZone, 40);
  EXPECT_EQ(sensor, "hdaps");
  EXPECT_EQ(Take({}).Asked, Action::Run);
}

TEST_F(StartTest, TheResponseAndTheAxesComeFromTheFileToo) {
  appData.Write(
      "--mouse\n--stick-floor 20\n--curve=2.5\n--vertical-speed 150\n--axes horizontal\n");
  Take({"--curve", "0.5"});
  EXPECT_EQ(steering.StickFloor, 20);
  // Curve is kept in tenths: 0.5 is 5, and the file's 2.5 would have been 25.
  EXPECT_EQ(steering.Curve, 5) << "the command line's";
  // Neither the file nor the command line sets this one: 100 is the default, and --vertical-speed
  // leaves it alone.
  EXPECT_EQ(steering.HorizontalSpeed, 100);
  EXPECT_EQ(steering.VerticalSpeed, 150);
  EXPECT_EQ(steering.Steered, Axes::Horizontal);
}

TEST_F(StartTest, AMissingFileIsNoErrorUnlessConfigNamesIt) {
  // Nothing is written yet, so the default file is absent. The path where it was looked for is
  // reported all the same.
  Start start = Take({"--pulse"});
  EXPECT_FALSE(start.SettingsRead);
  EXPECT_EQ(start.SettingsFile, appData.DefaultFile());
  EXPECT_TRUE(steering.Pulse);
  EXPECT_EQ(start.SettingsNote(),
            "Settings: " + appData.DefaultFile() + " (not there; none is needed).");

  const std::string racing = appData.Write("--pulse\n--full-tilt 90\n", "racing.conf");
  // A default file with keys of its own now exists beside the named one, so reading both would
  // show in Keys.
  appData.Write("--keys wasd\n");
  start = Take({"--config", racing, "--dead-zone", "25"});
  EXPECT_EQ(start.SettingsFile, racing);
  EXPECT_TRUE(steering.Pulse);
  EXPECT_EQ(steering.FullTilt, 90);
  EXPECT_EQ(steering.DeadZone, 25);
  EXPECT_EQ(steering.Keys, KeySet{}) << "the default file is not read as well";
  EXPECT_EQ(Take({"--config=" + racing}).SettingsFile, racing);

  // A file asked for by name must exist, unlike the default one.
  EXPECT_EQ(Refused({"--config", racing + ".missing"}),
            "--config: there is no file " + racing + ".missing");
  EXPECT_EQ(Refused({"--config"}), "--config needs a file");
  EXPECT_EQ(Refused({"--config", ""}), "--config needs a file name, not an empty one");
}

TEST_F(StartTest, DoubleDashEndsTheOptionsAndNothingMayFollow) {
  Take({"--dead-zone", "25", "--"});
  EXPECT_EQ(steering.DeadZone, 25) << "the options before it are taken";
  // After -- even --help is no option, so it is refused instead of asking for the help.
  EXPECT_EQ(Refused({"--", "--help"}),
            "'--help' is not an option, and tiltkeys takes nothing else");
  EXPECT_EQ(Refused({"--pulse", "--", "wasd"}),
            "'wasd' is not an option, and tiltkeys takes nothing else");
}

TEST_F(StartTest, ABadLineIsTheUsageErrorOfItsOptionNamingFileAndLine) {
  const std::string file = appData.DefaultFile();
  // An error within one line is named by file and line. One that arises from options together,
  // such as --full-tilt without an output that uses it, belongs to no single line and names the
  // file at its end instead.
  const struct {
    const char* Text;
    std::string Says;
  } cases[] = {
      {"--keys wasd\n--frobnicate\n", file + ":2: unknown option '--frobnicate'"},
      {"# tuned\n--dead-zone thirty\n", file + ":2: --dead-zone takes a whole number of counts"},
      {"--dead-zone\n", file + ":1: --dead-zone needs a number of counts"},
      {"--pulse now\n", file + ":1: --pulse takes no value"},
      {"--help\n", file + ":1: --help is for the command line, not the settings file"},
      {"--level\n", file + ":1: --level is for the command line, not the settings file"},
      {"--list-sensors\n",
       file + ":1: --list-sensors is for the command line, not the settings file"},
      {"--config other.conf\n",
       file + ":1: --config is for the command line, not the settings file"},
      {"--full-tilt 90\n",
       "--full-tilt is for --pulse, --gamepad or --mouse (with the options of " + file + ")"},
      {"--mouse\n--curve 2.05\n",
       file + ":2: --curve takes a number from 0.2 to 5.0 with at most one decimal, not '2.05'"},
      {"--stick-floor 20\n",
       "--stick-floor is for --gamepad or --mouse, where the stick or the pointer's speed starts "
       "from it past the dead zone (with the options of " +
           file + ")"},
  };
  for (const auto& c : cases) {
    // Write replaces the file, so each case sees its own text alone.
    appData.Write(c.Text);
    const std::string refused = Refused({});
    EXPECT_EQ(refused.rfind(c.Says, 0), 0u) << refused;
  }
  // This text was refused above on its own. With --pulse from the command line it is accepted,
  // since combinations are judged after both sources are merged.
  appData.Write("--full-tilt 90\n");
  EXPECT_NO_THROW(Take({"--pulse"})) << "checked together with the command line";
  EXPECT_EQ(steering.FullTilt, 90);
}

// The options that the tables below look at, in a few words.
std::string Described(const ::Options& o) {
  const Tuning& t = o.Tuned;
  // Gamepad is looked at first, then mouse, then pulse, so a mix of outputs would show only the
  // first of them.
  std::string said = o.Gamepad ? "gamepad" : o.Mouse ? "mouse" : t.Pulse ? "pulse" : "keys";
  // A default KeySet adds no words, and "--keys arrows" compares equal to it. Of other keys only
  // the left one is named, so wasd reads "keys a".
  if (t.Keys != KeySet{}) {
    said += " keys " + std::string(KeyName(t.Keys.Left));
  }
  // A value is named only when it is not 0. The dead zone's default is 20, so 20 is turned into 0
  // to stay out of the text; a 20 given explicitly looks the same as none.
  for (const auto& [value, name] : {std::pair{t.DeadZone != 20 ? t.DeadZone : 0, "dead zone"},
                                    {t.Hysteresis, "hysteresis"},
                                    {t.FullTilt, "full tilt"},
                                    {t.MouseSpeed, "speed"},
                                    {t.StickFloor, "floor"}}) {
    if (value != 0) {
      said += std::string(" ") + name + " " + std::to_string(value);
    }
  }
  said += o.Invert.Horizontal ? " inverted" : "";
  return said;
}

TEST_F(StartTest, TheFileGivesDefaultsAndTheCommandLineOverridesThemOptionByOption) {
  const std::string file = appData.DefaultFile();
  // Conflicts that involve the file's options end with this note; those among the command line's
  // own options do not.
  const std::string withFile = " (with the options of " + file + ")";
  // The file loses options only when the command line chooses another output or turns the file's
  // off. Take --pulse, --full-tilt 90, --hysteresis 3 and --dead-zone 30 against --mouse: pulse
  // and hysteresis are for the keys and go, while full tilt and dead zone fit the mouse too and
  // stay. With --no-mouse the file's speed and full tilt both go, since plain keys use neither.
  const struct {
    const char* File;
    std::vector<std::string> Args;
    std::string Result;  // Described(), or the usage error
  } cases[] = {
      // An output chosen on the command line replaces the file's, and drops what only fits it.
      {"--keys wasd\n", {"--mouse"}, "mouse"},
      {"--keys wasd\n", {"--gamepad"}, "gamepad"},
      {"--pulse\n", {"--gamepad"}, "gamepad"},
      {"--pulse\n--full-tilt 90\n--hysteresis 3\n--dead-zone 30\n",
       {"--mouse"},
       "mouse dead zone 30 full tilt 90"},
      {"--mouse\n--mouse-speed 96\n--stick-floor 20\n", {"--keys", "wasd"}, "keys keys a"},
      {"--mouse\n--mouse-speed 96\n--full-tilt 90\n", {"--pulse"}, "pulse full tilt 90"},
      {"--gamepad\n--stick-floor 20\n", {"--mouse"}, "mouse floor 20"},
      {"--gamepad\n--hysteresis 2\n", {"--keys", "arrows"}, "keys hysteresis 2"},
      {"--pulse\n--full-tilt 90\n", {"--keys", "wasd"}, "pulse keys a full tilt 90"},
      // Every flag has a --no- form; turning off the file's output drops what only fits it.
      {"--gamepad\n--stick-floor 20\n", {"--no-gamepad"}, "keys"},
      {"--mouse\n--mouse-speed 96\n--full-tilt 90\n", {"--no-mouse"}, "keys"},
      {"--pulse\n--full-tilt 90\n--invert-x\n", {"--no-pulse", "--no-invert-x"}, "keys"},
      {"--pulse\n", {"--no-pulse", "--pulse"}, "pulse"},
      {"--invert-x\n", {}, "keys inverted"},
      {"--no-invert-x\n", {"--invert-x"}, "keys inverted"},
      // With no output chosen on the command line, nothing of the file's is dropped.
      {"--mouse\n", {"--dead-zone", "30"}, "mouse dead zone 30"},
      {"--keys wasd\n--mouse\n",
       {},
       "--mouse replaces the keys: it does not go with --keys" + withFile},
      {"--mouse\n--mouse-speed 96\n",
       {"--hysteresis", "2"},
       "--mouse has no edge to stutter at: --hysteresis is for the keys" + withFile},
      // Conflicts are judged among the options that remain: the command line's own are kept.
      {"--keys wasd\n",
       {"--keys", "arrows", "--mouse"},
       "--mouse replaces the keys: it does not go with --keys"},
      {"",
       {"--mouse", "--gamepad"},
       "--mouse and --gamepad each replace the keys: give one of them"},
      {"--mouse\n", {"--gamepad", "--mouse-speed", "10"}, "--mouse-speed is for --mouse"},
  };
  for (const auto& c : cases) {
    appData.Write(c.File);
    std::string args;
    for (const std::string& arg : c.Args) {
      args += " " + arg;
    }
    SCOPED_TRACE(std::string("file '") + c.File + "', command line" + args);
    // Result holds either outcome. An unexpected refusal fails in the handler, and an unexpected
    // acceptance fails in the try block, since a description never equals a message.
    try {
      EXPECT_EQ(Described(Take(c.Args).Chosen), c.Result);
    } catch (const UsageError& error) {
      EXPECT_EQ(error.what(), c.Result);
    }
  }
}

TEST_F(StartTest, ASettingsFileMustBeARegularFileOfAtMost64KiBWhereverItIs) {
  // Holds the path of the file real.conf, not of a directory; the names made from it by a suffix
  // lie beside it in the test's folder.
  const std::string folder = appData.Write("--pulse\n", "real.conf");
  const std::string fifo = folder + ".fifo";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  const std::string link = folder + ".link";
  std::filesystem::create_symlink(folder, link);
  // Blank lines fill the file, so its text is valid and only the size can refuse it: 65536 + 8 =
  // 65544 bytes.
  const std::string large = appData.Write(std::string(64 * 1024, '\n') + "--pulse\n", "large.conf");
  // Eight bytes less of filling: 65528 + 8 = 65536, exactly 64 KiB, which is still taken.
  const std::string largest =
      appData.Write(std::string(64 * 1024 - 8, '\n') + "--pulse\n", "64k.conf");
  const std::string dir = std::filesystem::path(folder).parent_path().string();
  const struct {
    std::string File;
    std::string Says;
  } cases[] = {
      {fifo, fifo + ": not a regular file"},           // would wait for a writer
      {"/dev/zero", "/dev/zero: not a regular file"},  // would grow without end
      {"/dev/null", "/dev/null: not a regular file"},
      {dir, dir + ": not a regular file"},
      {large, large + ": larger than 64 KiB"},
      {link, "no error"},  // a link to a regular file is one
      {largest, "no error"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Refused({"--config", c.File}), c.Says);
  }
  // mkfifo needs the parent folder and fails if the name is taken, so the default folder is
  // removed, if there, and made again empty.
  std::filesystem::remove_all(std::filesystem::path(appData.DefaultFile()).parent_path());
  std::filesystem::create_directories(std::filesystem::path(appData.DefaultFile()).parent_path());
  ASSERT_EQ(mkfifo(appData.DefaultFile().c_str(), 0600), 0);
  EXPECT_EQ(Refused({}), appData.DefaultFile() + ": not a regular file")
      << "in its default place too";
}

TEST_F(StartTest, HelpAnswersWhateverTheFileHoldsAndTheOtherActionsStandAlone) {
  appData.Write("--pulse\n--frobnicate\n");
  // Help wins from any place on the command line, with an unknown option before or after it.
  for (const auto& args : std::vector<std::vector<std::string>>{
           {"--help"}, {"-h"}, {"--bogus", "--help"}, {"--pulse", "-h", "--frobnicate"}}) {
    const Start start = Take(args);
    EXPECT_EQ(start.Asked, Action::Help) << args[0];
    // The file's error is kept in the result instead of thrown, so the help can still be given
    // together with the reason.
    EXPECT_EQ(start.SettingsError, appData.DefaultFile() + ":2: unknown option '--frobnicate'");
    EXPECT_EQ(start.SettingsNote(),
              "Settings: " + appData.DefaultFile() + " (not used: " + start.SettingsError + ").");
  }
  // This and --level are accepted although the second line of the file is bad.
  EXPECT_EQ(Take({"--version"}).Asked, Action::Version);
  EXPECT_EQ(Take({"--level"}).Asked, Action::Level);
  // The place of the action does not matter: it refuses other options before and after it. When
  // --list-sensors and --level meet, the message is that of --level.
  const struct {
    std::vector<std::string> Args;
    const char* Says;
  } cases[] = {
      {{"--version", "--bogus"}, "--version takes no other option"},
      {{"--pulse", "--version"}, "--version takes no other option"},
      {{"--level", "--pulse"},
       "--level asks the tiltkeys that runs, which keeps its own options: give it alone"},
      {{"--list-sensors", "--level"},
       "--level asks the tiltkeys that runs, which keeps its own options: give it alone"},
      {{"--level", "--config", "x.conf"},
       "--level asks the tiltkeys that runs, which keeps its own options: give it alone"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Refused(c.Args), c.Says) << c.Args[0] << " " << c.Args[1];
  }
}

TEST_F(StartTest, ActionsAreTakenFromTheCommandLine) {
  appData.Write("--sensor iio\n");
  Start start = Take({"--pulse", "--help", "--frobnicate"});
  EXPECT_EQ(start.Asked, Action::Help) << "the rest is not read";
  EXPECT_TRUE(start.SettingsRead) << "--help says which file was read";

  start = Take({"--list-sensors", "--sensor", "hdaps"});
  EXPECT_EQ(start.Asked, Action::ListSensors);
  EXPECT_EQ(sensor, "hdaps") << "--list-sensors takes every option first";
  // Unlike --help, this action uses the options, so an unknown one is still an error.
  EXPECT_EQ(Refused({"--list-sensors", "--frobnicate"}), "unknown option '--frobnicate'");

  // The file is bad from here on. --level succeeds because it does not read it, where a plain run
  // would be refused.
  appData.Write("--frobnicate\n");
  start = Take({"--level"});
  EXPECT_EQ(start.Asked, Action::Level);
  EXPECT_FALSE(start.SettingsRead) << "the program that runs has its settings";
}

}  // namespace
