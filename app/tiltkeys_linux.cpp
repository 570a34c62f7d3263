// The native program's entry: reads the settings and the command line, hands --level to the
// tiltkeys that runs, or shows that one's window rather than steering twice, prepares GTK's
// environment, runs the program as the Windows entry does, and at the end releases the keys it
// holds.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/Program.h"
#include "app/Startup.h"
#include "platform/linux/Analog.h"
#include "platform/linux/Instance.h"
#include "platform/linux/Keys.h"
#include "platform/linux/Startup.h"
#include "platform/linux/sensors/Sensors.h"
#include "steering/Outputs.h"
#include "steering/Steering.h"

namespace {

// Printed in two places: after the problem in Usage, and at the head of --help. A new option in
// ApplyLinuxOption needs a mention here and in kHelp.
const std::string kUsage = std::string("usage: tiltkeys ") + kSteeringUsage +
                           " [--gamepad] [--sensor hdaps|iio|FOLDER] [--invert-x] [--invert-y] "
                           "[--mount-matrix MATRIX] [--config FILE] [--level] [--list-sensors] "
                           "[--help] [--version]";

// The 29 given to HelpColumns matches the column where the descriptions typed by hand below begin:
// "  --sensor hdaps|iio|FOLDER" takes 27 characters, and two spaces follow. Change one and the
// other has to move with it.
const std::string kHelp =
    std::string(
        "Tilt the notebook to steer: every 50 ms tiltkeys reads the accelerometer and holds the\n"
        "arrow keys down while the machine is tilted, in whichever window has the focus. The\n"
        "position at start is level. One tiltkeys runs for a user: another start shows its\n"
        "window.\n"
        "\n") +
    HelpColumns(kSteeringHelp, 29, 92) +
    "  --gamepad                  a virtual gamepad instead of the keys: its left stick follows\n"
    "                             the tilt, in proportion past the dead zone, full at the full\n"
    "                             tilt; for games that read a stick, e.g. Neverball,\n"
    "                             SuperTuxKart, Extreme Tux Racer\n"
    "  --scan-codes               accepted, and changes nothing here: uinput and XTest always\n"
    "                             carry the keys' codes (it makes the Windows program send scan\n"
    "                             codes)\n"
    "  --sensor hdaps|iio|FOLDER  steer with the hdaps sensor, the IIO accelerometer, or the\n"
    "                             IIO device in FOLDER (e.g. /sys/bus/iio/devices/iio:device3);\n"
    "                             by default hdaps if there is one, else the IIO\n"
    "                             accelerometer in the base rather than the display's\n"
    "  --invert-x                 swap Left and Right\n"
    "  --invert-y                 swap Up and Down\n"
    "  --mount-matrix MATRIX      the IIO accelerometer's mount matrix, for a machine that no\n"
    "                             database lists: \"a, b, c; d, e, f; g, h, i\", row by row,\n"
    "                             the device's X (right), Y (top) and Z (out of the screen)\n"
    "                             from the chip's; it wins over udev's and the kernel's\n"
    "  --config FILE              read the options from FILE instead of\n"
    "                             ~/.config/tiltkeys/tiltkeys.conf (in $XDG_CONFIG_HOME if\n"
    "                             set), one a line as here (--keys wasd); the command line\n"
    "                             wins over the file\n"
    "  --level                    the tiltkeys that runs takes the machine's present position\n"
    "                             as level; this start then ends\n"
    "  --list-sensors             print the accelerometers found, the one used and why,\n"
    "                             their tilt, and the route for keys (or the gamepad or the\n"
    "                             pointer); then exit\n"
    "  --help                     print this help and exit\n"
    "  --version                  print the version and exit\n"
    "\n"
    "Environment:\n"
    "  TILTKEYS_SENSOR      as --sensor (the option wins, from the command line or the\n"
    "                       settings file)\n"
    "  TILTKEYS_HDAPS_ROOT  the hdaps sensor's folder (default /sys/devices/platform/hdaps)\n"

    "  TILTKEYS_INPUT       uinput or xtest: send keys by that route only (default: uinput,\n"
    "                       else XTest)\n"
    "  GDK_GL               left as it is if set; else tiltkeys sets it to disable, as it\n"
    "                       draws no OpenGL\n";

// Shared by the message for a missing matrix and the one for a malformed matrix, so both show the
// same form.
constexpr const char* kMatrixForm = "\"a, b, c; d, e, f; g, h, i\"";

// Returns the exit status for a bad command line, so that main can report and leave in one
// statement.
int Usage(const std::string& problem) {
  std::fprintf(stderr, "tiltkeys: %s; %s\n", problem.c_str(), kUsage.c_str());
  return 2;
}

// Takes a folder for an accelerometer if it holds the raw X attribute. F_OK tests only that the
// file exists, not that this user may read it.
bool IsAccelerometerFolder(const std::string& folder) {
  return access((folder + "/in_accel_x_raw").c_str(), F_OK) == 0;
}

// The native program's own options beyond the steering's.
bool ApplyLinuxOption(const std::vector<std::string>& args, std::size_t& at,
                      linuxos::SensorOptions& options) {
  std::string value;
  if (TakeOptionValue(args, at, "--sensor", "hdaps, iio or a folder", value)) {
    // Stored without a check. main tests whichever value is left once all sources have been
    // applied, so one test covers both TILTKEYS_SENSOR and --sensor.
    options.Sensor = value;
  } else if (TakeOptionValue(args, at, "--mount-matrix", std::string("a matrix, ") + kMatrixForm,
                             value)) {
    // Parsed into a local first, so the options only ever receive a matrix that parsed as a whole.
    linuxos::Matrix matrix{};
    if (!linuxos::ParseMountMatrix(value, matrix)) {
      throw UsageError("--mount-matrix '" + value + "' is not a 3 × 3 matrix, " + kMatrixForm);
    }
    options.MountMatrix = matrix;
  } else if (args[at] == "--invert-x") {
    options.Invert.Horizontal = true;
  } else if (args[at] == "--invert-y") {
    options.Invert.Vertical = true;
  } else {
    // False means that the argument is none of the options above. A known option with a bad value
    // throws UsageError instead, which main turns into status 2.
    return false;
  }
  return true;
}

// Where the tilt goes, for --list-sensors.
std::string OutputRoute(const SteeringOptions& steering) {
  // The same precedence as main's when it opens the output: gamepad, then mouse, then keys.
  if (steering.Gamepad) {
    std::string why;
    return linuxos::ProbeUinput(why) ? "gamepad: uinput" : "gamepad: none (" + why + ")";
  }
  if (steering.Mouse) {
    return "pointer: " + linuxos::DescribePointerRoute();
  }
  return "keys: " + linuxos::DescribeKeyRoute();
}

// Whether this start is the one that runs for the user; if another already runs, its window
// comes to the front instead, and `status` is this start's exit status.
bool BecomeTheRunning(int& status) {
  // One that ends meanwhile cannot be asked: then this start can run after all.
  for (int attempt = 0; attempt < 2; ++attempt) {
    // Two rounds cover an instance that is just quitting: the first claim fails, the request finds
    // nobody to answer, and the second claim succeeds. If both rounds fail, the other one holds
    // the claim but does not answer, and the start gives up with 1.
    if (linuxos::ClaimRunning()) {
      return true;
    }
    if (std::string why; linuxos::AskRunning(linuxos::Request::Show, why)) {
      std::fprintf(stderr, "tiltkeys: tiltkeys already runs for this user; its window is shown\n");
      status = 0;
      return false;
    }
  }
  std::fprintf(stderr, "tiltkeys: another tiltkeys runs for this user but cannot be reached\n");
  status = 1;
  return false;
}

}  // namespace

// The order of the steps matters: the environment is read before the command line, which may
// override it; actions that only print or ask are done before this start claims to be the running
// one; and the outputs are opened after the claim and closed after the event loop.
int main(int argc, char** argv) {
  constexpr std::string_view kActions[] = {"--help", "--version", "--level", "--list-sensors"};
  // A reference, not a copy: what is written here and in the callback below changes the choice
  // that linuxos itself holds.
  linuxos::SensorOptions& options = linuxos::ChosenSensorOptions();
  // Read first, so that a --sensor taken by TakeStart below simply overwrites it.
  if (const char* sensor = std::getenv("TILTKEYS_SENSOR")) {
    options.Sensor = sensor;
  }
  SteeringOptions steering;
  Start start;
  try {
    // TakeStart is given ApplyLinuxOption for the options that only this program has. UsageErrors
    // thrown in that callback end up in the catch below with the others.
    start = TakeStart(std::vector<std::string>(argv + 1, argv + argc), kActions, steering,
                      [&options](const std::vector<std::string>& args, std::size_t& at) {
                        return ApplyLinuxOption(args, at, options);
                      });
  } catch (const UsageError& error) {
    return Usage(error.what());
  }
  if (start.Action == "--help") {
    std::printf("%s\n\n%s\n%s\n", kUsage.c_str(), kHelp.c_str(), start.SettingsNote().c_str());
    return 0;
  }
  if (start.Action == "--version") {
    std::printf("tiltkeys %s\n", TILTKEYS_VERSION);
    return 0;
  }
  // Handled before the sensor check and the claim: this start steers nothing, so a wrong
  // TILTKEYS_SENSOR does not hinder it, and it must not become the running instance itself.
  if (start.Action == "--level") {
    std::string why;
    if (!linuxos::AskRunning(linuxos::Request::Level, why)) {
      std::fprintf(stderr, "tiltkeys: nothing to level: %s\n", why.c_str());
      return 1;
    }
    return 0;
  }
  // Empty is allowed and leaves the choice of sensor open. The folder is looked up last, so the
  // words hdaps and iio are not tried as paths.
  if (!options.Sensor.empty() && options.Sensor != "hdaps" && options.Sensor != "iio" &&
      !IsAccelerometerFolder(options.Sensor)) {
    return Usage("the sensor '" + options.Sensor +
                 "' is neither hdaps, iio nor the folder of an IIO accelerometer");
  }
  // Not an option of the user's but a fixed choice of this program. It has to be set before
  // Steering is built from these options on the next line.
  steering.ReleaseOtherSideFirst = true;
  ProgramSteering() = Steering(steering);
  // Done before the claim, so the list can be printed while another tiltkeys is running, without
  // bringing its window to the front.
  if (start.Action == "--list-sensors") {
    std::printf("%s\n", start.SettingsNote().c_str());
    linuxos::ListSensors(options, OutputRoute(steering), stdout);
    return 0;
  }
  // Claimed only once the options have proved good, and before any gamepad is opened, so a second
  // start leaves without having made a device.
  if (int status = 0; !BecomeTheRunning(status)) {
    return status;
  }
  // Declared out here rather than in the branch because StickOutput is given *gamepad and not
  // ownership of it: the device has to live through RunProgram and until that output is gone.
  std::unique_ptr<StickDevice> gamepad;
  if (steering.Gamepad) {
    std::string why;
    gamepad = linuxos::OpenGamepad(why);
    // Without uinput the start ends here, before any window appears, rather than falling back to
    // keys.
    if (gamepad == nullptr) {
      std::fprintf(stderr,
                   "tiltkeys: --gamepad needs uinput: %s. See the README for the udev rule "
                   "that grants it.\n",
                   why.c_str());
      return 1;
    }
    linuxos::UseNoKeys();
    ProgramAnalogOutput() = std::make_unique<StickOutput>(steering, *gamepad);
  } else if (steering.Mouse) {
    // As in the gamepad branch, keys are turned off before the analog output is set. With neither
    // option, both branches are skipped and ProgramAnalogOutput stays untouched.
    linuxos::UseNoKeys();
    linuxos::UsePointer();
    ProgramAnalogOutput() = std::make_unique<PointerOutput>(steering);
  }
  // GDK's X11 back end probes GLX when it opens the display, which loads the GL driver (with
  // software rendering, LLVM): some 50 MB for a window that draws no GL.
  setenv("GDK_GL", "disable", 0);

  // RunProgram catches what escapes the event loop, shows it and returns 0, so the clean-up below
  // also runs after a session that ended in an error.
  const int status = RunProgram();
  linuxos::CloseKeys();
  // The output goes before the gamepad it was built on; the other way round, it would be left
  // referring to a destroyed device.
  ProgramAnalogOutput().reset();
  gamepad.reset();  // the stick back at 0, then the device goes
  linuxos::ClosePointer();
  // RunProgram's status does not tell of a failed start, so that is asked for separately and
  // turned into 1.
  return linuxos::StartupFailed() ? 1 : status;
}
