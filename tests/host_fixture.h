// A clean host for each test: no devices, no system accelerometers, no recorded calls, an
// empty key stream; and, where a test asks for one, the simulated accelerometer registered as
// "ShockMgr".
#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "platform/host/devices.h"
#include "platform/host/keyboard.h"
#include "platform/host/sensor_api.h"
#include "tools/SimulatedShockMgr.h"

class HostTest : public ::testing::Test {
 protected:
  void SetUp() override {
    host::ResetDevices();
    host::ClearKeyboardInput();
    host::ResetSensorApi();
  }
  void TearDown() override {
    host::ResetDevices();
    host::ClearKeyboardInput();
    host::ResetSensorApi();
  }

  // Registers a simulated accelerometer (or one of its variants) as "ShockMgr".
  template <class Driver = SimulatedShockMgr>
  Driver& InstallShockMgr() {
    auto driver = std::make_shared<Driver>();
    host::RegisterDevice("ShockMgr", driver);
    return *driver;
  }
};

inline host::KeyEvent KeyDown(BYTE key) {
  return {key, 0, 0, 0};
}
inline host::KeyEvent KeyUp(BYTE key) {
  return {key, 0, KEYEVENTF_KEYUP, 0};
}
