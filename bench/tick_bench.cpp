// The cost of one steering tick on the host's stand-ins, against its floor: the bare device
// request and key events that a tick cannot do without.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "app/Profiles.h"
#include "app/Wiring.h"
#include "output/Stick.h"
#include "platform/host/Desktop.h"
#include "platform/host/Devices.h"
#include "platform/host/Keyboard.h"
#include "sensor/win32/NotebookTilt.h"
#include "steering/Steering.h"
#include "tools/HeapProbe.h"
#include "tools/SimulatedShockMgr.h"

namespace {

// The stand-ins record every call; the records are emptied now and then, outside the timing,
// into room made once, so that recording neither grows without end nor allocates.
constexpr int kBatch = 4096;

// The simulated device, and the program's ticks over it, as its wiring builds it from the
// options (or over `program`), opened as its window opens them.
class Host {
 public:
  explicit Host(const Options& options = {}, std::unique_ptr<Program> wired = nullptr) {
    host::ResetDevices();
    host::ClearKeyboardInput();
    driver = std::make_shared<SimulatedShockMgr>();
    host::RegisterDevice("ShockMgr", driver);
    program = wired != nullptr ? std::move(wired) : WireWindowsProgram(options);
    program->Start(std::chrono::milliseconds(50));
    host::ReserveDeviceCalls(kBatch);
    host::ReserveKeyboardInput(4 * kBatch);
  }
  ~Host() {
    program->Stop();
    host::ResetDevices();
    host::ClearKeyboardInput();
  }

  void Recycle(benchmark::State& state, int& done) {
    if (++done == kBatch) {
      state.PauseTiming();
      host::ClearDeviceCalls();
      host::ClearKeyboardInput();
      done = 0;
      state.ResumeTiming();
    }
  }

  std::shared_ptr<SimulatedShockMgr> driver;
  std::unique_ptr<Program> program;
};

void ReportAllocations(benchmark::State& state, long before) {
  state.counters["allocs/tick"] = benchmark::Counter(
      static_cast<double>(HeapAllocations() - before), benchmark::Counter::kAvgIterations);
}

// Horizontal and vertical tilt for each row of the decision: above, inside, below the dead zone.
constexpr int kTilts[] = {30, 0, -30};

// Whole ticks at one tilt, with the program that these options make.
void Ticks(benchmark::State& state, std::int32_t vertical, std::int32_t horizontal,
           const Options& options = {}) {
  Host host(options);
  host.driver->SetTilt(vertical, horizontal);
  int done = 0;
  const long before = HeapAllocations();
  for (auto _ : state) {
    host.program->Tick();
    host.Recycle(state, done);
  }
  ReportAllocations(state, before);
}

void BM_Tick(benchmark::State& state) {
  Ticks(state, kTilts[state.range(1)], kTilts[state.range(0)]);
}
BENCHMARK(BM_Tick)->ArgNames({"h", "v"})->ArgsProduct({{0, 1, 2}, {0, 1, 2}});

// The screen's rotation: BM_Tick follows the display (--rotate auto), unturned on the host;
// --rotate 0 is the machine's own frame, fixed; --rotate 90 turns every reading.
void BM_RotatedTick(benchmark::State& state) {
  Options rotated;
  rotated.QuarterTurns = static_cast<int>(state.range(0));
  Ticks(state, kTilts[state.range(1)], kTilts[state.range(1)], rotated);
}
BENCHMARK(BM_RotatedTick)->ArgNames({"r", "hv"})->ArgsProduct({{0, 1}, {0, 1}});

// Profiles: a tick that looks at the foreground window (one GetForegroundWindow on the host's
// desktop) and finds the same one in front, and a tick that finds another each time (two games
// in turn: the image name read, what the old profile held let go, the new one's keys), both
// tilted 30 and 30 as BM_Tick/h:0/v:0.
void BM_ProfileTick(benchmark::State& state) {
  const bool switching = state.range(0) != 0;
  host::ResetDesktop();
  const HWND games[] = {host::AddWindow({L"Maze", 10, L"C:\\Games\\maze.exe"}),
                        host::AddWindow({L"Marble", 11, L"C:\\Games\\marble.exe"})};
  host::SetForeground(games[0]);
  std::vector<Profile> profiles(2);
  profiles[0].Name = "maze";
  profiles[0].For = {*ParseWindowPattern("exe:maze.exe")};
  profiles[0].Chosen.Tuned.Keys = {Key::A, Key::D, Key::W, Key::S};
  profiles[1].Name = "marble";
  profiles[1].For = {*ParseWindowPattern("exe:marble.exe")};
  Host host({}, WireWindowsProgram({}, profiles));
  Program& program = *host.program;
  program.FrontChanged(widgetset::ReadFrontWindow());
  widgetset::WatchFrontWindow(
      [&program](const widgetset::FrontWindow& window) { program.FrontChanged(window); });
  host.driver->SetTilt(30, 30);
  int done = 0;
  int turn = 0;
  const long before = HeapAllocations();
  for (auto _ : state) {
    if (switching) {
      turn ^= 1;
      host::SetForeground(games[turn]);
    }
    program.Tick();
    if (++done == kBatch) {
      state.PauseTiming();
      host::ClearDeviceCalls();
      host::ClearKeyboardInput();
      host::ClearDesktopCalls();
      done = 0;
      state.ResumeTiming();
    }
  }
  ReportAllocations(state, before);
  widgetset::WatchFrontWindow(nullptr);
  host::ResetDesktop();
}
BENCHMARK(BM_ProfileTick)->ArgName("switching")->DenseRange(0, 1);

// --pulse, both axes at one tilt: full tilt (a key-down each, as without --pulse), half of
// the full tilt (a press on every other tick, both keys of each axis released between: 2 and
// 4 events in turn) and level (4 key-ups). ratios.py sets each beside BM_Tick with the same
// events.
constexpr std::int32_t kPulseTilts[] = {100, 40, 0};

void BM_PulseTick(benchmark::State& state) {
  Options pulse;
  pulse.Tuned.Pulse = true;
  const std::int32_t tilt = kPulseTilts[state.range(0)];
  Ticks(state, tilt, tilt, pulse);
}
BENCHMARK(BM_PulseTick)->ArgName("pose")->DenseRange(0, 2);

// --gamepad and --mouse beside the untuned key tick at the same tilt, 30 and 30 (Left and Up
// held; 10 counts past the dead zone). The stick either stays where it is (no event) or moves a
// count on every tick (30 and 31 in turn, an event each tick), and the key tick is timed with
// the same turns; the pointer moves 8 pixels left and up on every tick. ratios.py sets each
// beside its key tick.
class BenchStick final : public StickSink {
 public:
  // As the uinput gamepad does: a write only when the stick moved.
  void Move(const StickPosition& position) override {
    if (position != last_) {
      last_ = position;
      benchmark::DoNotOptimize(last_);
    }
  }

 private:
  StickPosition last_;
};

void AnalogTicks(benchmark::State& state, Host& host, bool moving) {
  host.driver->SetTilt(30, 30);
  int done = 0;
  std::int32_t turn = 0;
  const long before = HeapAllocations();
  for (auto _ : state) {
    if (moving) {
      turn ^= 1;
      host.driver->SetTilt(30 + turn, 30 + turn);
    }
    host.program->Tick();
    host.Recycle(state, done);
  }
  ReportAllocations(state, before);
}

void BM_KeyTickTurning(benchmark::State& state) {
  Host host;
  AnalogTicks(state, host, true);
}
BENCHMARK(BM_KeyTickTurning);

// With "shaped": a floor of 20 %, a curve of 2.0 and a vertical speed of 150 %, the response
// that takes the most work a tick.
Tuning Shaped(bool shaped) {
  Tuning tuning;
  if (shaped) {
    tuning.StickFloor = 20;
    tuning.Curve = 20;
    tuning.VerticalSpeed = 150;
  }
  return tuning;
}

// The stick over the device, wired as the native program wires its gamepad.
void BM_GamepadTick(benchmark::State& state) {
  const Tuning tuning = Shaped(state.range(1) != 0);
  Host host({}, std::make_unique<Program>(
                    [](std::chrono::milliseconds period) {
                      return std::make_unique<NotebookTilt>(period);
                    },
                    [tuning] {
                      return std::make_unique<StickOutput>(tuning, std::make_shared<BenchStick>());
                    }));
  AnalogTicks(state, host, state.range(0) != 0);
}
BENCHMARK(BM_GamepadTick)->ArgNames({"moving", "shaped"})->ArgsProduct({{0, 1}, {0, 1}});

void BM_MouseTick(benchmark::State& state) {
  Options options;
  options.Mouse = true;
  options.Tuned = Shaped(state.range(0) != 0);
  Host host(options);
  AnalogTicks(state, host, false);
}
BENCHMARK(BM_MouseTick)->ArgName("shaped")->DenseRange(0, 1);

// The window's timer event at rest (level, nothing held), without and with --view: the tick,
// and with the view its look at what the tick left and the comparison that finds nothing new.
// Whole timer events of the window (kept out of line, so that callgrind counts it whole).
[[gnu::noinline]] void Ticks(benchmark::State& state, Host& host, TMainForm& form) {
  int done = 0;
  const long before = HeapAllocations();
  for (auto _ : state) {
    form.TimerTimer(nullptr);
    host.Recycle(state, done);
  }
  ReportAllocations(state, before);
}

void BM_FormTick(benchmark::State& state) {
  Options options;
  options.View = state.range(0) != 0;
  Host host(options);
  host.program->Stop();  // the form opens the sensor itself
  host.driver->SetTilt(0, 0);
  Application->CreateForm(MainForm, *host.program);
  host::ClearDeviceCalls();
  MainForm->TimerTimer(nullptr);
  Ticks(state, host, *MainForm);
  delete MainForm;
  MainForm = nullptr;
}
BENCHMARK(BM_FormTick)->ArgName("view")->DenseRange(0, 1);

void BM_Decision(benchmark::State& state) {
  std::int32_t horizontal = 30;
  std::int32_t vertical = -30;
  for (auto _ : state) {
    benchmark::DoNotOptimize(horizontal);
    benchmark::DoNotOptimize(vertical);
    TickKeys keys = DecideKeys({horizontal, vertical});
    benchmark::DoNotOptimize(keys);
  }
}
BENCHMARK(BM_Decision);

// The floor: one device request and as many key events as a tick sends (two to four), with
// nothing around them.
void BM_Floor(benchmark::State& state) {
  const int events = static_cast<int>(state.range(0));
  Host host;
  HANDLE device = CreateFileA("\\\\.\\ShockMgr", GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                              nullptr, OPEN_EXISTING, 0, nullptr);
  host::ClearDeviceCalls();
  BYTE record[36];
  int done = 0;
  const long before = HeapAllocations();
  for (auto _ : state) {
    DWORD returned = 0;
    DeviceIoControl(device, 0x733FC, nullptr, 0, record, sizeof record, &returned, nullptr);
    for (int event = 0; event < events; ++event) {
      keybd_event(VK_LEFT, 0, 0, 0);
    }
    host.Recycle(state, done);
  }
  ReportAllocations(state, before);
  CloseHandle(device);
}
BENCHMARK(BM_Floor)->ArgName("events")->DenseRange(2, 4);

}  // namespace

BENCHMARK_MAIN();
