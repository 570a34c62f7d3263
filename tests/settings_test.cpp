// The settings file: how its lines are read, what is refused in it, where it is found, and how
// the command line wins over it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/Settings.h"
#include "app/SettingsFile.h"
#include "tests/settings_folder.h"

namespace {

std::vector<std::vector<std::string>> Options(const std::vector<SettingsLine>& lines) {
  std::vector<std::vector<std::string>> options;
  for (const SettingsLine& line : lines) {
    options.push_back(line.Args);
  }
  return options;
}

std::string ParseError(const std::string& text) {
  try {
    ParseSettings(text, "my.conf");
  } catch (const UsageError& error) {
    return error.what();
  }
  return "no error";
}

TEST(Settings, EachLineIsOneOptionSpelledAsOnTheCommandLine) {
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
      {"--sensor /sys/bus/iio/devices/iio:device0 # not a comment",
       {{"--sensor", "/sys/bus/iio/devices/iio:device0 # not a comment"}}},
      {"--keys caf\xC3\xA9", {{"--keys", "caf\xC3\xA9"}}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Options(ParseSettings(c.Text, "my.conf")), c.Options) << c.Text;
  }
  const std::vector<SettingsLine> lines = ParseSettings("# a\n\n--pulse\r\n\n--keys wasd", "f");
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0].Number, 3);
  EXPECT_EQ(lines[1].Number, 5);
}

TEST(Settings, ABadLineIsNamedByFileAndNumber) {
  const struct {
    const char* Text;
    const char* Says;
  } cases[] = {
      {"--pulse\nkeys wasd", "my.conf:2: 'keys' is not an option"},
      {"\n\n-p", "my.conf:3: '-p' is not an option"},
      {"--", "my.conf:1: '--' is not an option"},
      {"--pulse\r\n--keys caf\xE9", "my.conf:2: this line is not UTF-8 text"},
      {"\xFF\xFE-\0-\0", "my.conf:1: this line is not UTF-8 text"},       // saved as UTF-16
      {"--keys \xED\xA0\x80", "my.conf:1: this line is not UTF-8 text"},  // a surrogate
      {"--keys \xC0\xAF", "my.conf:1: this line is not UTF-8 text"},      // overlong
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ParseError(c.Text).rfind(c.Says, 0), 0u) << ParseError(c.Text);
  }
}

class StartTest : public ::testing::Test {
 protected:
  // As the native program takes them, with its own options (--sensor) and actions
  // (--list-sensors).
  Start Take(const std::vector<std::string>& args) {
    steering = {};
    sensor.clear();
    Start start = TakeStart(args, ProgramKind::Linux, settingsfile::DefaultPath());
    steering = start.Chosen.Tuned;
    sensor = start.Chosen.Sensor;
    return start;
  }

  std::string Refused(const std::vector<std::string>& args) {
    try {
      Take(args);
    } catch (const UsageError& error) {
      return error.what();
    }
    return "no error";
  }

  SettingsFolder appData;
  Tuning steering;
  std::string sensor;
};

TEST_F(StartTest, TheFileIsReadFirstAndTheCommandLineWinsForEachOptionItGives) {
  const std::string file = appData.Write("--keys wasd\n--dead-zone 30\n--sensor iio\n");
  Start start = Take({});
  EXPECT_TRUE(start.SettingsRead);
  EXPECT_EQ(start.SettingsFile, file);
  EXPECT_EQ(start.SettingsNote(), "Settings: " + file + " (read).");
  EXPECT_EQ(steering.Keys, (KeySet{Key::A, Key::D, Key::W, Key::S}));
  EXPECT_EQ(steering.DeadZone, 30);
  EXPECT_EQ(sensor, "iio") << "the program's own options come from the file too";

  Take({"--dead-zone", "40", "--sensor=hdaps"});
  EXPECT_EQ(steering.Keys, (KeySet{Key::A, Key::D, Key::W, Key::S})) << "not given: the file's";
  EXPECT_EQ(steering.DeadZone, 40);
  EXPECT_EQ(sensor, "hdaps");
  EXPECT_EQ(Take({}).Action, "");
}

TEST_F(StartTest, TheResponseAndTheAxesComeFromTheFileToo) {
  appData.Write("--mouse\n--stick-floor 20\n--curve=2.5\n--vertical-speed 150\n--axes horizontal\n");
  Take({"--curve", "0.5"});
  EXPECT_EQ(steering.StickFloor, 20);
  EXPECT_EQ(steering.Curve, 5) << "the command line's";
  EXPECT_EQ(steering.HorizontalSpeed, 100);
  EXPECT_EQ(steering.VerticalSpeed, 150);
  EXPECT_EQ(steering.Steered, Axes::Horizontal);
}

TEST_F(StartTest, AMissingFileIsNoErrorUnlessConfigNamesIt) {
  Start start = Take({"--pulse"});
  EXPECT_FALSE(start.SettingsRead);
  EXPECT_EQ(start.SettingsFile, appData.DefaultFile());
  EXPECT_TRUE(steering.Pulse);
  EXPECT_EQ(start.SettingsNote(),
            "Settings: " + appData.DefaultFile() + " (not there; none is needed).");

  const std::string racing = appData.Write("--pulse\n--full-tilt 90\n", "racing.conf");
  appData.Write("--keys wasd\n");
  start = Take({"--config", racing, "--dead-zone", "25"});
  EXPECT_EQ(start.SettingsFile, racing);
  EXPECT_TRUE(steering.Pulse);
  EXPECT_EQ(steering.FullTilt, 90);
  EXPECT_EQ(steering.DeadZone, 25);
  EXPECT_EQ(steering.Keys, KeySet{}) << "the default file is not read as well";
  EXPECT_EQ(Take({"--config=" + racing}).SettingsFile, racing);

  EXPECT_EQ(Refused({"--config", racing + ".missing"}),
            "--config: there is no file " + racing + ".missing");
  EXPECT_EQ(Refused({"--config"}), "--config needs a file");
}

TEST_F(StartTest, ABadLineIsTheUsageErrorOfItsOptionNamingFileAndLine) {
  const std::string file = appData.DefaultFile();
  const struct {
    const char* Text;
    std::string Says;
  } cases[] = {
      {"--keys wasd\n--frobnicate\n", file + ":2: unknown option '--frobnicate'"},
      {"# tuned\n--dead-zone thirty\n", file + ":2: --dead-zone takes a whole number of counts"},
      {"--dead-zone\n", file + ":1: --dead-zone needs a value"},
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
       "from it past the dead zone (with the options of " + file + ")"},
  };
  for (const auto& c : cases) {
    appData.Write(c.Text);
    const std::string refused = Refused({});
    EXPECT_EQ(refused.rfind(c.Says, 0), 0u) << refused;
  }
  appData.Write("--full-tilt 90\n");
  EXPECT_NO_THROW(Take({"--pulse"})) << "checked together with the command line";
  EXPECT_EQ(steering.FullTilt, 90);
}

TEST_F(StartTest, ActionsAreTakenFromTheCommandLine) {
  appData.Write("--sensor iio\n");
  Start start = Take({"--pulse", "--help", "--frobnicate"});
  EXPECT_EQ(start.Action, "--help") << "the rest is not read";
  EXPECT_TRUE(start.SettingsRead) << "--help says which file was read";

  start = Take({"--list-sensors", "--sensor", "hdaps"});
  EXPECT_EQ(start.Action, "--list-sensors");
  EXPECT_EQ(sensor, "hdaps") << "--list-sensors takes every option first";
  EXPECT_EQ(Refused({"--list-sensors", "--frobnicate"}), "unknown option '--frobnicate'");

  appData.Write("--frobnicate\n");
  start = Take({"--level"});
  EXPECT_EQ(start.Action, "--level");
  EXPECT_FALSE(start.SettingsRead) << "the program that runs has its settings";
}

}  // namespace
