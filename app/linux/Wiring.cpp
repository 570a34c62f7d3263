// The native Linux program's wiring.
#include "app/Wiring.h"

#include <cstdio>
#include <string_view>

#include "app/linux/SensorLoop.h"
#include "app/linux/SensorProxy.h"
#include "output/Keys.h"
#include "output/Stick.h"
#include "output/linux/Gamepad.h"
#include "output/linux/Keys.h"
#include "output/linux/Pointer.h"
#include "output/linux/Route.h"
#include "sensor/linux/Hotplug.h"

linuxsensor::SensorOptions SensorOptionsOf(const Options& options, const LinuxEnvironment& env) {
  linuxsensor::SensorOptions sensor;
  sensor.Sensor = options.Sensor.empty() ? env.Sensor : options.Sensor;
  sensor.MountMatrix = options.MountMatrix;
  sensor.Smooth = options.Smooth;
  sensor.Rate = options.Rate;
  sensor.ProxyOnBus = SensorProxyOnBus;
  if (!env.HdapsRoot.empty()) {
    sensor.HdapsRoot = env.HdapsRoot;
  }
  return sensor;
}

namespace {

// `from` names the source of the value, so the message tells the user whether to correct the
// option or the environment variable. An empty value passes. The folder test comes last and sees
// only values that are not one of the two keywords.
void CheckSensor(const std::string& sensor, const std::string& from) {
  if (!sensor.empty() && sensor != "hdaps" && sensor != "iio" &&
      !linuxsensor::IsIioFolder(sensor)) {
    throw UsageError(from + ": the sensor '" + sensor +
                     "' is neither hdaps, iio nor the folder of an IIO accelerometer");
  }
}

}  // namespace

void CheckLinuxValue(const Option& option, const std::string& value) {
  if (std::string_view(option.Name) == "--sensor") {
    CheckSensor(value, "--sensor");
  }
}

void CheckLinuxOptions(const Options& options, const LinuxEnvironment& env) {
  if (!env.Input.empty() && env.Input != "uinput" && env.Input != "xtest") {
    throw UsageError("TILTKEYS_INPUT is '" + env.Input + "': uinput, xtest, or unset for either");
  }
  // The variable is checked only where it will be used: with --sensor iio, a wrong TILTKEYS_SENSOR
  // does not stop the start.
  if (options.Sensor.empty()) {
    CheckSensor(env.Sensor, "TILTKEYS_SENSOR");
  }
}

std::string OutputRoute(const Options& options, const LinuxEnvironment& env) {
  // Gamepad is tested before Mouse, as in WireLinuxProgram. Keep the two orders alike, or this
  // line names another output than the one opened.
  if (options.Gamepad) {
    std::string why;
    return linuxoutput::ProbeUinput(why) ? "gamepad: uinput" : "gamepad: none (" + why + ")";
  }
  if (options.Mouse) {
    return "pointer: " + linuxoutput::DescribePointerRoute(env.Input);
  }
  return "keys: " + linuxoutput::DescribeKeyRoute(env.Input);
}

// Describes in words what WireLinuxProgram sets up from the same Pulse flag, so a change to the
// pacing there needs one here.
std::string ReadingRoute(const Options& options) {
  std::string line = options.Tuned.Pulse ? "steered every 50 ms (the rhythm of --pulse)"
                                         : "each reading steered as it comes";
  if (options.Smooth) {
    line += ", smoothed (--smooth)";
  }
  return line;
}

namespace {

// What steers nothing: a profile whose device could not be made after all.
class Nowhere final : public TiltOutput {
 public:
  void Steer(const Tilt&) override {}
};

// The devices that outputs share, each made on its first use and kept until the program ends:
// a game that found the gamepad keeps it, whatever profile steers meanwhile.
struct Devices {
  std::string Only;  // TILTKEYS_INPUT
  std::shared_ptr<StickSink> Gamepad;
  std::shared_ptr<PointerSink> Pointer;
};

Program::OpenOutput OutputFor(const Options& options, const std::shared_ptr<Devices>& devices,
                              const std::string& profile) {
  const Tuning tuned = options.Tuned;
  if (options.Gamepad) {
    return [devices, tuned, profile]() -> std::unique_ptr<TiltOutput> {
      if (devices->Gamepad == nullptr) {
        std::string why;
        devices->Gamepad = linuxoutput::OpenGamepad(why);
        if (devices->Gamepad == nullptr) {
          std::fprintf(stderr,
                       "tiltkeys: the profile %s steers nothing: --gamepad needs uinput: %s\n",
                       profile.c_str(), why.c_str());
          return std::make_unique<Nowhere>();
        }
      }
      return std::make_unique<StickOutput>(tuned, devices->Gamepad);
    };
  }
  if (options.Mouse) {
    return [devices, tuned]() -> std::unique_ptr<TiltOutput> {
      if (devices->Pointer == nullptr) {
        devices->Pointer = linuxoutput::OpenPointerSink(devices->Only);
      }
      // Moved for the time that passed, however the readings come.
      return std::make_unique<PointerOutput>(tuned, devices->Pointer,
                                             std::chrono::steady_clock::now);
    };
  }
  return [devices, tuned]() -> std::unique_ptr<TiltOutput> {
    // A tilt straight across releases the first side's key before it presses the other's.
    return std::make_unique<KeyOutput<linuxoutput::LinuxKeySink>>(
        Steering(tuned, true), linuxoutput::OpenKeyRoute(devices->Only, tuned.Keys));
  };
}

}  // namespace

std::unique_ptr<Program> WireLinuxProgram(const Options& options, const LinuxEnvironment& env,
                                          std::string& why, const std::vector<Profile>& profiles) {
  const linuxsensor::SensorOptions sensor = SensorOptionsOf(options, env);
  // Read at --rate, whatever the window's timer; each reading steered as it comes, but with
  // --pulse, whose rhythm is the timer's.
  const std::chrono::milliseconds reading(1000 / options.Rate);
  Program::OpenSensor openSensor = [sensor](auto) {
    return std::make_unique<linuxsensor::HotplugAccelerometer>(sensor);
  };

  auto devices = std::make_shared<Devices>();
  devices->Only = env.Input;
  if (options.Gamepad) {
    // Made now, before the window, so that a start without uinput ends at once.
    devices->Gamepad = linuxoutput::OpenGamepad(why);
    if (devices->Gamepad == nullptr) {
      why = "--gamepad needs uinput: " + why + ". See the README for the udev rule that grants it.";
      return nullptr;
    }
  }
  bool pulse = options.Tuned.Pulse;
  std::vector<Program::OpenOutput> outputs;
  std::vector<TiltMapScale> views{ViewScaleOf(options)};
  for (const Profile& profile : profiles) {
    if (profile.Chosen.Gamepad && devices->Gamepad == nullptr && !linuxoutput::ProbeUinput(why)) {
      why = "the profile " + profile.Name + ": --gamepad needs uinput: " + why +
            ". See the README for the udev rule that grants it.";
      return nullptr;
    }
    pulse = pulse || profile.Chosen.Tuned.Pulse;
    outputs.push_back(OutputFor(profile.Chosen, devices, profile.Name));
    views.push_back(ViewScaleOf(profile.Chosen));
  }
  auto program = std::make_unique<Program>(
      std::move(openSensor), OutputFor(options, devices, "of the defaults"), FrameOf(options));
  program->WatchSensorOn(PutOnLoop);
  program->Pause(options.StartPaused);
  // --pulse's rhythm is the timer's: where any profile pulses, every one steers on the timer.
  if (!pulse) {
    program->PaceBySensor(reading);
  }
  if (!profiles.empty()) {
    program->UseProfiles(profiles, std::move(outputs));
  }
  if (options.View) {
    program->ShowViews(std::move(views));
  }
  if (options.Tray) {
    // Once, on standard error, which a start without a terminal also shows as a notification.
    program->InTray([](const std::string& why) {
      std::fprintf(stderr, "tiltkeys: --tray: %s; the window is shown instead\n", why.c_str());
    });
  }
  return program;
}
