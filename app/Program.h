// A program as its wiring builds it (app/Wiring.h): the sensor and the output, opened with the
// window, and each tick the one path from the one to the other: read the sensor, hand the tilt
// to the output. RunProgram runs it: the application, the main window, the event loop.
#pragma once

#include <chrono>
#include <functional>
#include <memory>

#include "output/TiltOutput.h"
#include "sensor/TiltSource.h"
#include "ui/MainForm.h"

// The request that `tiltkeys --level` posts to the Windows program that runs.
inline constexpr char kLevelRequest[] = "tiltkeys.LevelRequest";

class Program final : public Steerer {
 public:
  using OpenSensor = std::function<std::unique_ptr<TiltSource>(std::chrono::milliseconds period)>;
  using OpenOutput = std::function<std::unique_ptr<TiltOutput>()>;

  // Both are called when the window opens, the output first.
  Program(OpenSensor openSensor, OpenOutput openOutput)
      : openSensor_(std::move(openSensor)), openOutput_(std::move(openOutput)) {}

  void Start(std::chrono::milliseconds period) override {
    output_ = openOutput_();
    sensor_ = openSensor_(period);
  }
  // A failed read leaves the tilt as the last good one left it, and the output steers with it.
  void Tick() override {
    sensor_->Read(tilt_);
    output_->Steer(tilt_);
  }
  void Stop() override { sensor_.reset(); }

  // The next good reading is level (tiltkeys --level); the keys that it puts inside the dead
  // zone are released by the tick that reads it. Nothing before the window opens or after it
  // closes.
  void Level() {
    if (sensor_ != nullptr) {
      sensor_->Level();
    }
  }

 private:
  OpenSensor openSensor_;
  OpenOutput openOutput_;
  std::unique_ptr<TiltSource> sensor_;
  std::unique_ptr<TiltOutput> output_;
  Tilt tilt_;
};

// The main window over `program`, and the event loop, with whatever escapes them shown in the
// error box; level requests from another start go to the program. The exit status, 0.
int RunProgram(Program& program);
