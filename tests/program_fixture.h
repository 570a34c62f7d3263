// The whole program on the headless back end: a fresh application and host for each test,
// the program's own entry, and a simulated accelerometer that notes when it was asked.
#pragma once

#include <string>
#include <vector>

#include "output/TiltOutput.h"
#include "tests/host_fixture.h"
#include "tests/settings_folder.h"
#include "ui/MainForm.h"
#include "ui/headless/Headless.h"

// What a program hands its output, every tilt in order: the keys, the stick and the pointer
// all steer from these.
class RecordedOutput final : public TiltOutput {
 public:
  explicit RecordedOutput(std::vector<Tilt>& steered) : steered_(steered) {}
  void Steer(const Tilt& tilt) override { steered_.push_back(tilt); }

 private:
  std::vector<Tilt>& steered_;
};

// Notes the virtual time of each request and whether the window was on screen.
class ObservedShockMgr : public SimulatedShockMgr {
 public:
  struct Request {
    headless::Millis At;
    bool WindowShown;
  };

  host::IoStatus Control(DWORD code, const BYTE* input, DWORD inputSize, BYTE* output,
                         DWORD outputSize) override {
    Seen.push_back({headless::Now(), MainForm != nullptr && MainForm->Visible});
    return SimulatedShockMgr::Control(code, input, inputSize, output, outputSize);
  }

  std::vector<Request> Seen;
};

class ProgramTest : public HostTest {
 protected:
  void SetUp() override {
    HostTest::SetUp();
    headless::Reset();
    MainForm = nullptr;
  }
  void TearDown() override {
    // A window that a test built but never closed still holds its accelerometer.
    if (MainForm != nullptr && !Application->Terminated()) {
      MainForm->Close();
    }
    headless::Reset();
    MainForm = nullptr;
    HostTest::TearDown();
  }

  static int RunProgram(std::string commandLine = "") {
    return WinMain(nullptr, nullptr, commandLine.data(), 0);
  }

  static void QuitAt(headless::Millis at) {
    headless::Schedule(at, {headless::Input::Click, "QuitButton"});
  }

  // The user's application data, empty unless a test writes settings there.
  SettingsFolder appData;
  // The Windows program with no option, for tests that build its window themselves.
  std::unique_ptr<Program> program = WireWindowsProgram({});
};
