// One hour of the program, 72,000 ticks of the 50 ms timer, against a driver that cycles
// through good, failing, short and extreme replies; then Quit.
#include <vector>

#include "output/win32/KeybdEvent.h"
#include "steering/Steering.h"
#include "tests/program_fixture.h"

namespace {

// Answers request i by a fixed cycle, and notes the tilt the program should hold after it.
class CyclingShockMgr : public SimulatedShockMgr {
 public:
  // Vertical comes first, as in SetTilt. DecideKeys takes the horizontal value first, so the test
  // below swaps them.
  struct Tilt {
    std::int32_t Vertical;
    std::int32_t Horizontal;
  };

  host::IoStatus Control(DWORD code, const BYTE* input, DWORD inputSize, BYTE* output,
                         DWORD outputSize) override {
    // Taken before the base class handles the request, so the first is 0 and i is also the index
    // of this request in Held.
    const long i = Requests();
    // A tilt lasts 7 requests and the kinds of reply cycle by 11. With 8 tilts the pattern repeats
    // after 7 * 8 * 11 = 616 requests, by which time each tilt has met each kind.
    const Tilt tilt = kTilts[(i / 7) % std::size(kTilts)];
    SetTilt(tilt.Vertical, tilt.Horizontal);
    const int kind = static_cast<int>(i % 11);
    SetFailing(kind == 3 || kind == 4);
    // Lengths 0 to 7 all fall short of the 8 bytes that a good read needs below.
    SetReplyLength(kind == 6 ? static_cast<DWORD>(i % 8) : 36);
    if (kind == 9) {
      // Replaces the tilt set above with the two ends of the 16-bit range.
      SetReadings(i % 2 != 0 ? 32767 : -32768, i % 2 != 0 ? -32768 : 32767);
    }
    const host::IoStatus status =
        SimulatedShockMgr::Control(code, input, inputSize, output, outputSize);
    if (status.Success && status.Information >= 8) {
      // The tilt is the reading less 640: 32767 - 640 = 32127, and -32768 - 640 = -33408, which 16
      // bits could not hold. A failed or short reply leaves held as it was.
      held = kind == 9 ? (i % 2 != 0 ? Tilt{32127, -33408} : Tilt{-33408, 32127}) : tilt;
    }
    Held.push_back(held);
    return status;
  }

  std::vector<Tilt> Held;  // after each request

 private:
  static constexpr Tilt kTilts[] = {{0, 0},    {21, -21}, {-20, 20}, {300, 0},
                                    {0, -300}, {-25, 25}, {20, -20}, {-21, 21}};
  Tilt held{0, 0};
};

using SimulatedHour = ProgramTest;

TEST_F(SimulatedHour, EveryTickSteersFromTheLastGoodRead) {
  constexpr long kTicks = 72'000;
  auto* driver = &InstallShockMgr<CyclingShockMgr>();
  driver->Held.reserve(kTicks);
  // Besides one request a tick, the log takes one open and one close.
  host::ReserveDeviceCalls(kTicks + 2);
  host::ReserveKeyboardInput(4 * kTicks);
  // Half a period after the last tick, so tick 72,000 still runs and no further one does.
  QuitAt(kTicks * 50 + 25);

  ASSERT_EQ(RunProgram(), 0);

  ASSERT_EQ(driver->Requests(), kTicks);
  EXPECT_EQ(host::DeviceCallsOf<host::CreateFileCall>().size(), 1u);
  EXPECT_EQ(host::DeviceCallsOf<host::CloseHandleCall>().size(), 1u);
  EXPECT_EQ(host::OpenHandleCount(), 0u);
  EXPECT_TRUE(headless::ErrorBoxes().empty());

  const std::vector<host::KeyEvent>& stream = host::KeyboardInput();
  std::size_t at = 0;
  long mismatches = 0;
  for (long tick = 0; tick < kTicks && mismatches < 5; ++tick) {
    const CyclingShockMgr::Tilt held = driver->Held[tick];
    for (const KeyEvent& event : DecideKeys({held.Horizontal, held.Vertical})) {
      const host::KeyEvent expected{VirtualKeyOf(event.Which).Code, 0,
                                    event.Up ? KEYEVENTF_KEYUP : 0u, 0};
      if (at >= stream.size() || !(stream[at] == expected)) {
        ADD_FAILURE() << "tick " << tick << ", event " << at;
        ++mismatches;
      }
      // Moves on after a mismatch too, so one wrong event does not shift the comparison of those
      // after it.
      ++at;
    }
  }
  // Quit lets go of every key, as a level tick does.
  for (const KeyEvent& event : DecideKeys({})) {
    const host::KeyEvent expected{VirtualKeyOf(event.Which).Code, 0, KEYEVENTF_KEYUP, 0};
    EXPECT_TRUE(at < stream.size() && stream[at] == expected) << "Quit's release, event " << at;
    ++at;
  }
  EXPECT_EQ(at, stream.size()) << "no events beyond the ticks and Quit's release";
}

}  // namespace
