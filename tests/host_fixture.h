// A clean host for each test: no devices, no system accelerometers, no recorded calls, an
// empty key stream; and, where a test asks for one, the simulated accelerometer registered as
// "ShockMgr". WindowsTick is the Windows program's tick as its wiring builds it.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <memory>

#include "app/Wiring.h"
#include "platform/host/Desktop.h"
#include "platform/host/Devices.h"
#include "platform/host/Display.h"
#include "platform/host/Keyboard.h"
#include "platform/host/SensorApi.h"
#include "tools/SimulatedShockMgr.h"

class HostTest : public ::testing::Test {
 protected:
  void SetUp() override {
    host::ResetDevices();
    host::ClearKeyboardInput();
    host::ResetSensorApi();
    host::ResetDisplays();
    host::ResetDesktop();
  }
  void TearDown() override {
    host::ResetDevices();
    host::ClearKeyboardInput();
    host::ResetSensorApi();
    host::ResetDisplays();
    host::ResetDesktop();
  }

  // Registers a simulated accelerometer (or one of its variants) as "ShockMgr".
  template <class Driver = SimulatedShockMgr>
  Driver& InstallShockMgr() {
    auto driver = std::make_shared<Driver>();
    host::RegisterDevice("ShockMgr", driver);
    return *driver;
  }
};

// The Windows program's sensor and output, opened as its window opens them and closed as its
// close does; each call is one tick.
class WindowsTick {
 public:
  explicit WindowsTick(const Options& options = {}) : program_(WireWindowsProgram(options)) {
    program_->Start(std::chrono::milliseconds(50));
  }
  ~WindowsTick() { program_->Stop(); }
  WindowsTick(const WindowsTick&) = delete;
  WindowsTick& operator=(const WindowsTick&) = delete;

  void operator()() { program_->Tick(); }
  void Level() { program_->Level(); }
  void ScreenTurned(int quarterTurns) { program_->ScreenTurned(quarterTurns); }

 private:
  std::unique_ptr<Program> program_;
};

inline host::KeyEvent KeyDown(BYTE key) {
  return {key, 0, 0, 0};
}
inline host::KeyEvent KeyUp(BYTE key) {
  return {key, 0, KEYEVENTF_KEYUP, 0};
}
