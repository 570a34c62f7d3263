// Key events into the desktop: what reaches the input route, and the real uinput device where
// the machine has one.
#include <gtest/gtest.h>
#include <linux/input-event-codes.h>
#include <unistd.h>

#include <string>
#include <utility>
#include <vector>

#include "platform/linux/Keys.h"

namespace {

using linuxos::KeyState;

class RecordingOutput : public linuxos::KeyOutput {
 public:
  explicit RecordingOutput(std::vector<std::pair<int, int>>& sent) : sent_(sent) {}
  void Send(int keyCode, KeyState::Value value) override { sent_.emplace_back(keyCode, value); }

 private:
  std::vector<std::pair<int, int>>& sent_;
};

TEST(Keys, RepeatsHeldKeysAndDropsReleasesOfKeysNotDown) {
  std::vector<std::pair<int, int>> sent;
  linuxos::UseKeyOutput(std::make_unique<RecordingOutput>(sent));
  keybd_event(VK_LEFT, 0, KEYEVENTF_KEYUP, 0);   // not down: dropped
  keybd_event(VK_LEFT, 0, 0, 0);                 // press
  keybd_event(VK_LEFT, 0, 0, 0);                 // repeat
  keybd_event(VK_DOWN, 0, 0, 0);                 // press, the other axis
  keybd_event(VK_LEFT, 0, KEYEVENTF_KEYUP, 0);   // release
  keybd_event(VK_RIGHT, 0, KEYEVENTF_KEYUP, 0);  // not down: dropped
  keybd_event(0x41, 0, 0, 0);                    // not an arrow: dropped
  EXPECT_EQ(sent, (std::vector<std::pair<int, int>>{
                      {KEY_LEFT, 1}, {KEY_LEFT, 2}, {KEY_DOWN, 1}, {KEY_LEFT, 0}}));
  linuxos::UseKeyOutput(nullptr);
}

TEST(Keys, ClosingReleasesTheKeysStillHeldAndSendsThem) {
  struct Log {
    std::vector<std::pair<int, int>> Sent;
    int Flushes = 0;
    bool Closed = false;
  } log;
  class Output : public linuxos::KeyOutput {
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
  linuxos::UseKeyOutput(std::make_unique<Output>(log));
  keybd_event(VK_RIGHT, 0, 0, 0);
  keybd_event(VK_UP, 0, 0, 0);
  keybd_event(VK_LEFT, 0, 0, 0);
  keybd_event(VK_LEFT, 0, KEYEVENTF_KEYUP, 0);
  linuxos::FlushKeys();
  log.Sent.clear();
  linuxos::CloseKeys();
  EXPECT_EQ(log.Sent, (std::vector<std::pair<int, int>>{{KEY_UP, 0}, {KEY_RIGHT, 0}}))
      << "the held keys, released; Left was up already";
  EXPECT_EQ(log.Flushes, 2) << "the releases are sent before the route closes";
  EXPECT_TRUE(log.Closed);
  linuxos::CloseKeys();  // nothing held, nothing open: a second close is harmless
  linuxos::UseKeyOutput(nullptr);
}

TEST(Keys, RealUinputDevice) {
  if (access("/dev/uinput", W_OK) != 0) {
    GTEST_SKIP() << "no writable /dev/uinput here";
  }
  std::string why;
  auto output = linuxos::OpenUinput(why);
  ASSERT_NE(output, nullptr) << why;
  output->Send(KEY_LEFT, KeyState::kPress);
  output->Send(KEY_LEFT, KeyState::kRelease);
}

TEST(Keys, UinputFailsWithAReasonWhereItCannotOpen) {
  if (access("/dev/uinput", W_OK) == 0) {
    GTEST_SKIP() << "/dev/uinput is writable here";
  }
  std::string why;
  EXPECT_EQ(linuxos::OpenUinput(why), nullptr);
  EXPECT_NE(why.find("/dev/uinput"), std::string::npos) << why;
}

}  // namespace
