// --autostart on|off in the native program: the XDG autostart entry's exact text, written whole
// or not at all, and removed.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "app/Autostart.h"

namespace {

namespace fs = std::filesystem;

// Gives each test a temporary root of its own. `folder` and `entry` are only names under it at
// first: neither config nor autostart exists, so the first switch-on has to make both.
class AutostartTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp replaces the XXXXXX in this very buffer, so the name cannot be const.
    std::string name = (fs::temp_directory_path() / "tiltkeys-autostart-XXXXXX").string();
    root = mkdtemp(name.data());
    folder = root / "config" / "autostart";
    entry = folder / "tiltkeys.desktop";
  }
  void TearDown() override { fs::remove_all(root); }

  static std::string Read(const fs::path& path) {
    std::ifstream file(path, std::ios::binary);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
  }
  // The files in the folder, by name.
  std::string Listed() const {
    // The order is whatever the directory gives, which is enough while a single name is expected.
    // A folder that is not there throws.
    std::string names;
    for (const auto& file : fs::directory_iterator(folder)) {
      names += file.path().filename().string() + " ";
    }
    return names;
  }

  fs::path root;
  fs::path folder;
  fs::path entry;
};

TEST_F(AutostartTest, OnWritesTheEntryThatStartsThisProgramInTheTrayAndOffRemovesIt) {
  const AutostartOutcome on = SetLinuxAutostart(true, folder.string(), "/usr/bin/tiltkeys");
  EXPECT_TRUE(on.Done);
  EXPECT_EQ(on.Said, "tiltkeys --tray starts at each login: " + entry.string() + " is written");
  EXPECT_EQ(Read(entry),
            "[Desktop Entry]\n"
            "Type=Application\n"
            "Name=tiltkeys\n"
            "Comment=Tilt the notebook to press the arrow keys, from the tray\n"
            "Exec=/usr/bin/tiltkeys --tray\n"
            "Icon=tiltkeys\n"
            "Terminal=false\n"
            "X-GNOME-Autostart-enabled=true\n");
  EXPECT_EQ(fs::status(entry).permissions(), fs::perms(0644));
  EXPECT_EQ(fs::status(root / "config").permissions(), fs::perms(0700))
      << "a configuration folder that it made is the user's alone";
  EXPECT_EQ(Listed(), "tiltkeys.desktop ") << "nothing left beside it";

  // Switching on over an existing entry succeeds and takes the new program path, as after a move
  // of the program.
  const AutostartOutcome again = SetLinuxAutostart(true, folder.string(), "/opt/tk/tiltkeys");
  EXPECT_TRUE(again.Done);
  EXPECT_NE(Read(entry).find("Exec=/opt/tk/tiltkeys --tray\n"), std::string::npos)
      << "replaced whole";

  const AutostartOutcome off = SetLinuxAutostart(false, folder.string(), "");
  EXPECT_TRUE(off.Done);
  EXPECT_EQ(off.Said, "tiltkeys no longer starts at login: " + entry.string() + " is removed");
  EXPECT_FALSE(fs::exists(entry));
  const AutostartOutcome none = SetLinuxAutostart(false, folder.string(), "");
  EXPECT_TRUE(none.Done) << "nothing to remove is no failure";
  EXPECT_EQ(none.Said, "starting at login was not set: there is no " + entry.string());
}

// Two layers of escaping meet in Exec. Inside quotes a ", a $ and a backslash each get a
// backslash, and the entry file's own string rule then doubles each backslash: $ ends up with two
// before it, and a single backslash becomes four. A % is doubled and needs no quotes.
TEST_F(AutostartTest, AProgramPathWithReservedCharactersIsQuotedAsTheDesktopEntryRulesHaveIt) {
  const struct {
    const char* Path;
    const char* Exec;
  } kCases[] = {
      {"/home/me/my games/tiltkeys", R"(Exec="/home/me/my games/tiltkeys" --tray)"},
      {"/home/me/100%/tiltkeys", R"(Exec=/home/me/100%%/tiltkeys --tray)"},
      {"/home/me/$x/tilt\"keys", R"(Exec="/home/me/\\$x/tilt\\"keys" --tray)"},
      {"/home/me/a\\b/tiltkeys", R"(Exec="/home/me/a\\\\b/tiltkeys" --tray)"},
  };
  for (const auto& c : kCases) {
    const std::string text = AutostartEntry(c.Path);
    EXPECT_NE(text.find(std::string("\n") + c.Exec + "\n"), std::string::npos) << text;
  }
}

TEST_F(AutostartTest, AnEntryThatCannotBeWrittenWholeLeavesWhatWasThereAndNoPartOfTheNew) {
  ASSERT_TRUE(SetLinuxAutostart(true, folder.string(), "/usr/bin/tiltkeys").Done);
  const std::string before = Read(entry);
  // A file may grow to 40 bytes only: the write stops part of the way (as a full disk would).
  rlimit limit{};
  getrlimit(RLIMIT_FSIZE, &limit);
  // Only the soft limit drops: an unprivileged process could not raise the hard one again. The
  // entry's first two lines take 16 and 17 bytes, so 40 cuts it 7 bytes into the third.
  const rlimit small{40, limit.rlim_max};
  // Ignored, the signal lets the write fail with the "File too large" expected below; by default
  // it would end the test process.
  const auto previous = std::signal(SIGXFSZ, SIG_IGN);
  setrlimit(RLIMIT_FSIZE, &small);
  const AutostartOutcome cut = SetLinuxAutostart(true, folder.string(), "/opt/tk/tiltkeys");
  // The limit holds for the whole process, so it goes back before an expectation can write any
  // output.
  setrlimit(RLIMIT_FSIZE, &limit);
  std::signal(SIGXFSZ, previous);
  EXPECT_FALSE(cut.Done);
  EXPECT_EQ(cut.Said, "cannot write " + entry.string() + ": File too large");
  EXPECT_EQ(Read(entry), before);
  EXPECT_EQ(Listed(), "tiltkeys.desktop ") << "the part written beside it is gone";

  // A folder that is a file.
  const fs::path file = root / "plain";
  std::ofstream(file) << "x";
  const AutostartOutcome notFolder = SetLinuxAutostart(true, (file / "autostart").string(), "/t");
  EXPECT_FALSE(notFolder.Done);
  EXPECT_EQ(notFolder.Said,
            "cannot make the folder " + (file / "autostart").string() + ": Not a directory");
  // An entry that is a folder is neither replaced nor removed.
  fs::remove(entry);
  // The folder is empty, so a plain fs::remove would delete it; switching off has to refuse it all
  // the same.
  fs::create_directory(entry);
  EXPECT_FALSE(SetLinuxAutostart(true, folder.string(), "/t").Done);
  const AutostartOutcome folderOff = SetLinuxAutostart(false, folder.string(), "");
  EXPECT_FALSE(folderOff.Done);
  EXPECT_EQ(folderOff.Said, "cannot remove " + entry.string() + ": Is a directory");
  // The one name left is the folder itself: the failed switch-on left nothing beside it.
  EXPECT_EQ(Listed(), "tiltkeys.desktop ");
}

}  // namespace
