// Key events into the desktop: what reaches the input route, and the real uinput device where
// the machine has one.
#include <X11/keysym.h>
#include <gtest/gtest.h>
#include <linux/input-event-codes.h>
#include <unistd.h>

#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "output/linux/Keys.h"

namespace {

using linuxoutput::KeyState;

// Events as a tick hands them on.
TickKeys Tick(std::initializer_list<KeyEvent> events) {
  TickKeys keys;
  for (const KeyEvent& event : events) {
    // Events keep the order of the list, which must fit within the capacity of Events because
    // nothing here checks it.
    keys.Events[keys.Count++] = event;
  }
  return keys;
}

// Writes into a vector the test owns, because the sink takes the route over and destroys it. The
// reference must outlive the sink so that releases sent during closing can still be read.
class RecordingOutput : public linuxoutput::KeyRoute {
 public:
  explicit RecordingOutput(std::vector<std::pair<int, int>>& sent) : sent_(sent) {}
  // The value becomes an int in the pair, so the tests compare against 1 for a press and 0 for a
  // release.
  void Send(int keyCode, KeyState::Value value) override { sent_.emplace_back(keyCode, value); }

 private:
  std::vector<std::pair<int, int>>& sent_;
};

// The flag in each event is true for key up and false for key down. Six events go in over three
// ticks and three come out, with a fourth when the sink closes.
TEST(Keys, AHeldKeyIsOnePressAndReleasesOfKeysNotDownAreDropped) {
  std::vector<std::pair<int, int>> sent;
  {
    // The inner scope ends the sink's life before the last check, which looks at what its
    // destruction sent.
    linuxoutput::LinuxKeySink sink(std::make_unique<RecordingOutput>(sent));
    sink.Send(Tick({{Key::Left, true},      // not down: dropped
                    {Key::Left, false}}));  // press
    sink.Send(Tick({{Key::Left, false},     // still held: nothing
                    {Key::Down, false}}));  // press, the other axis
    sink.Send(Tick({{Key::Left, true},      // release
                    {Key::Right, true}}));  // not down: dropped
    EXPECT_EQ(sent,
              (std::vector<std::pair<int, int>>{{KEY_LEFT, 1}, {KEY_DOWN, 1}, {KEY_LEFT, 0}}));
  }
  // No event released Down, so this entry can only come from closing the sink.
  EXPECT_EQ(sent.back(), (std::pair<int, int>{KEY_DOWN, 0})) << "released at the end";
}

TEST(Keys, ClosingReleasesTheKeysStillHeldAndSendsThem) {
  // Kept outside the route so that the counts and the Closed flag survive its destruction.
  struct Log {
    std::vector<std::pair<int, int>> Sent;
    int Flushes = 0;
    bool Closed = false;
  } log;
  class Output : public linuxoutput::KeyRoute {
   public:
    explicit Output(Log& log) : log_(log) {}
    ~Output() override { log_.Closed = true; }
    void Send(int keyCode, KeyState::Value value) override {
      log_.Sent.emplace_back(keyCode, value);
    }
    void Flush() override { ++log_.Flushes; }

   private:
    Log& log_;
  };
  // Held by pointer so the test can choose the moment of closing with reset().
  auto sink = std::make_unique<linuxoutput::LinuxKeySink>(std::make_unique<Output>(log));
  sink->Send(Tick({{Key::Right, false}, {Key::Up, false}}));
  // A press and release within one tick leave Left up, so closing must not release it again.
  sink->Send(Tick({{Key::Left, false}, {Key::Left, true}}));
  EXPECT_EQ(log.Flushes, 2) << "each tick's events leave together";
  // Only the sent events are cleared. Flushes carries on from 2, so closing has to bring it to
  // exactly 3.
  log.Sent.clear();
  sink.reset();
  // The comparison is ordered: Up is released before Right, although Right was pressed first.
  EXPECT_EQ(log.Sent, (std::vector<std::pair<int, int>>{{KEY_UP, 0}, {KEY_RIGHT, 0}}))
      << "the held keys, released; Left was up already";
  EXPECT_EQ(log.Flushes, 3) << "the releases are sent before the route closes";
  EXPECT_TRUE(log.Closed);
}

TEST(Keys, TheKeyTableHasTheKernelsAndXsCodes) {
  const struct {
    const char* Name;
    int Evdev;
    unsigned long Keysym;
  } keys[] = {
      {"left", KEY_LEFT, XK_Left},
      {"right", KEY_RIGHT, XK_Right},
      {"up", KEY_UP, XK_Up},
      {"down", KEY_DOWN, XK_Down},
      {"kp4", KEY_KP4, XK_KP_4},
      {"kp6", KEY_KP6, XK_KP_6},
      {"kp8", KEY_KP8, XK_KP_8},
      {"kp2", KEY_KP2, XK_KP_2},
      {"space", KEY_SPACE, XK_space},
      {"a", KEY_A, XK_a},
      {"d", KEY_D, XK_d},
      {"s", KEY_S, XK_s},
      {"w", KEY_W, XK_w},
      {"m", KEY_M, XK_m},
      {"q", KEY_Q, XK_q},
      {"z", KEY_Z, XK_z},
      {"1", KEY_1, XK_1},
      {"9", KEY_9, XK_9},
      {"0", KEY_0, XK_0},
  };
  for (const auto& key : keys) {
    const std::optional<Key> named = FindKey(key.Name);
    // Stops the test here on an unknown name, since the next lines dereference the result.
    ASSERT_TRUE(named) << key.Name;
    EXPECT_EQ(LinuxKeyOf(*named).Evdev, key.Evdev) << key.Name;
    EXPECT_EQ(LinuxKeyOf(*named).Keysym, key.Keysym) << key.Name;
  }
  // Every letter and digit: evdev's codes follow the keyboard's rows, not the alphabet.
  const int letters[] = {KEY_A, KEY_B, KEY_C, KEY_D, KEY_E, KEY_F, KEY_G, KEY_H, KEY_I,
                         KEY_J, KEY_K, KEY_L, KEY_M, KEY_N, KEY_O, KEY_P, KEY_Q, KEY_R,
                         KEY_S, KEY_T, KEY_U, KEY_V, KEY_W, KEY_X, KEY_Y, KEY_Z};
  // Keysyms for letters are consecutive, so 'c' (i = 2) is XK_a + 2, while its evdev code has to
  // come from the list.
  for (int i = 0; i < 26; ++i) {
    const std::string name(1, static_cast<char>('a' + i));
    EXPECT_EQ(LinuxKeyOf(*FindKey(name)).Evdev, letters[i]) << name;
    EXPECT_EQ(LinuxKeyOf(*FindKey(name)).Keysym, static_cast<unsigned long>(XK_a + i)) << name;
  }
  // Indexed by digit value, so KEY_0 comes first even though evdev numbers it after KEY_9.
  const int digits[] = {KEY_0, KEY_1, KEY_2, KEY_3, KEY_4, KEY_5, KEY_6, KEY_7, KEY_8, KEY_9};
  for (int i = 0; i < 10; ++i) {
    const std::string name(1, static_cast<char>('0' + i));
    EXPECT_EQ(LinuxKeyOf(*FindKey(name)).Evdev, digits[i]) << name;
  }
}

// Sends a real Left press to the machine, so the release must follow or the key would stay held.
// Only the opening is asserted.
TEST(Keys, RealUinputDevice) {
  if (access("/dev/uinput", W_OK) != 0) {
    GTEST_SKIP() << "no writable /dev/uinput here";
  }
  std::string why;
  auto output = linuxoutput::OpenUinputKeys(why);
  ASSERT_NE(output, nullptr) << why;
  output->Send(KEY_LEFT, KeyState::kPress);
  output->Send(KEY_LEFT, KeyState::kRelease);
}

// Runs on the opposite condition to the test above, so a given machine exercises one and skips the
// other. The reason must name the device path.
TEST(Keys, UinputFailsWithAReasonWhereItCannotOpen) {
  if (access("/dev/uinput", W_OK) == 0) {
    GTEST_SKIP() << "/dev/uinput is writable here";
  }
  std::string why;
  EXPECT_EQ(linuxoutput::OpenUinputKeys(why), nullptr);
  EXPECT_NE(why.find("/dev/uinput"), std::string::npos) << why;
}

}  // namespace
