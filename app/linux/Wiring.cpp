// The native Linux program's wiring.
#include "app/Wiring.h"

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
  if (options.Sensor.empty()) {
    CheckSensor(env.Sensor, "TILTKEYS_SENSOR");
  }
}

std::string OutputRoute(const Options& options, const LinuxEnvironment& env) {
  if (options.Gamepad) {
    std::string why;
    return linuxoutput::ProbeUinput(why) ? "gamepad: uinput" : "gamepad: none (" + why + ")";
  }
  if (options.Mouse) {
    return "pointer: " + linuxoutput::DescribePointerRoute(env.Input);
  }
  return "keys: " + linuxoutput::DescribeKeyRoute(env.Input);
}

std::string ReadingRoute(const Options& options) {
  std::string line = options.Tuned.Pulse ? "steered every 50 ms (the rhythm of --pulse)"
                                         : "each reading steered as it comes";
  if (options.Smooth) {
    line += ", smoothed (--smooth)";
  }
  return line;
}

std::unique_ptr<Program> WireLinuxProgram(const Options& options, const LinuxEnvironment& env,
                                          std::string& why) {
  const linuxsensor::SensorOptions sensor = SensorOptionsOf(options, env);
  // Read at --rate, whatever the window's timer; each reading steered as it comes, but with
  // --pulse, whose rhythm is the timer's.
  const std::chrono::milliseconds reading(1000 / options.Rate);
  Program::OpenSensor openSensor = [sensor](auto) {
    return std::make_unique<linuxsensor::HotplugAccelerometer>(sensor);
  };

  Program::OpenOutput openOutput;
  if (options.Gamepad) {
    // Made now, before the window, so that a start without uinput ends at once.
    std::shared_ptr<StickSink> gamepad = linuxoutput::OpenGamepad(why);
    if (gamepad == nullptr) {
      why = "--gamepad needs uinput: " + why + ". See the README for the udev rule that grants it.";
      return nullptr;
    }
    openOutput = [gamepad, tuned = options.Tuned]() -> std::unique_ptr<TiltOutput> {
      return std::make_unique<StickOutput>(tuned, gamepad);
    };
  } else if (options.Mouse) {
    openOutput = [only = env.Input, tuned = options.Tuned]() -> std::unique_ptr<TiltOutput> {
      // Moved for the time that passed, however the readings come.
      return std::make_unique<PointerOutput>(tuned, linuxoutput::OpenPointerSink(only),
                                             std::chrono::steady_clock::now);
    };
  } else {
    openOutput = [only = env.Input, tuned = options.Tuned]() -> std::unique_ptr<TiltOutput> {
      // A tilt straight across releases the first side's key before it presses the other's.
      return std::make_unique<KeyOutput<linuxoutput::LinuxKeySink>>(
          Steering(tuned, true), linuxoutput::OpenKeyRoute(only, tuned.Keys));
    };
  }
  auto program =
      std::make_unique<Program>(std::move(openSensor), std::move(openOutput), FrameOf(options));
  program->WatchSensorOn(PutOnLoop);
  program->Pause(options.StartPaused);
  if (!options.Tuned.Pulse) {
    program->PaceBySensor(reading);
  }
  if (options.View) {
    program->ShowView(ViewScaleOf(options));
  }
  return program;
}
