// The one place that builds a program from its options: which sensor, which output over which
// sink, and what each system adds. Read these two functions and you know what runs.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "app/Options.h"
#include "app/Program.h"

#ifndef _WIN32
#include "sensor/linux/Choice.h"
#endif

// The view's scale (--view): the tuning, drawn for the output that the options choose.
inline TiltMapScale ViewScaleOf(const Options& options) {
  using Output = TiltMapScale::Output;
  return {options.Tuned, options.Gamepad ? Output::Stick
                         : options.Mouse ? Output::Pointer
                                         : Output::Keys};
}

// The Windows program (and the host tests, over the stand-ins): the notebook's device, else the
// Sensor API; the keys through keybd_event, or the pointer through SendInput; with profiles,
// each its own output, the foreground window looked at on every tick.
std::unique_ptr<Program> WireWindowsProgram(const Options& options,
                                            const std::vector<Profile>& profiles = {});

// What the native program reads from its environment, once, in its entry.
struct LinuxEnvironment {
  std::string Sensor;     // TILTKEYS_SENSOR: as --sensor, which wins
  std::string HdapsRoot;  // TILTKEYS_HDAPS_ROOT: "" for the kernel's folder
  std::string Input;      // TILTKEYS_INPUT, in lower case: uinput or xtest only; "" for either
};

// The native Linux program: hdaps or IIO, chosen and watched for sensors that come and go, each
// reading steered as it comes; the keys, the gamepad or the pointer through uinput or XTest;
// with profiles, each its own output, made as it is first steered with (one gamepad, one
// pointer for all). Null, with `why`, where the output that the options or a profile ask for
// cannot be had at all (--gamepad without uinput).
std::unique_ptr<Program> WireLinuxProgram(const Options& options, const LinuxEnvironment& env,
                                          std::string& why,
                                          const std::vector<Profile>& profiles = {});

#ifndef _WIN32
// What the native program's environment says, with its options; throws UsageError.
void CheckLinuxOptions(const Options& options, const LinuxEnvironment& env);

// The native program's own check of a setting's value, where the file's line can be named: a
// --sensor that is neither hdaps, iio nor an IIO device's folder; throws UsageError.
void CheckLinuxValue(const Option& option, const std::string& value);

// The sensor that the options and the environment ask for.
linuxsensor::SensorOptions SensorOptionsOf(const Options& options, const LinuxEnvironment& env);

// Where the tilt would go, for --list-sensors: "keys: uinput", "gamepad: none (...)".
std::string OutputRoute(const Options& options, const LinuxEnvironment& env);

// How its readings would be steered, for --list-sensors: "each reading steered as it comes".
std::string ReadingRoute(const Options& options);
#endif
