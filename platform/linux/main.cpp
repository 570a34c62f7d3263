// The native program's entry: reads the command line, prepares GTK's environment, starts the
// program's WinMain as Windows would, and at the end releases the keys it holds.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/linux/Keys.h"
#include "platform/linux/Startup.h"
#include "platform/linux/sensors/Sensors.h"
#include "platform/os.h"
#include "steering/Steering.h"

namespace {

const std::string kUsage = std::string("usage: tiltkeys ") + kSteeringUsage +
                           " [--sensor hdaps|iio|FOLDER] [--invert-x] [--invert-y] "
                           "[--mount-matrix MATRIX] [--list-sensors] [--help] [--version]";

const std::string kHelp =
    std::string(
        "Tilt the notebook to steer: every 50 ms tiltkeys reads the accelerometer and holds the\n"
        "arrow keys down while the machine is tilted, in whichever window has the focus. The\n"
        "position at start is level.\n"
        "\n") +
    HelpColumns(kSteeringHelp, 29, 92) +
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
    "  --list-sensors             print the accelerometers found, the one used and why,\n"
    "                             their tilt, and the route for keys; then exit\n"
    "  --help                     print this help and exit\n"
    "  --version                  print the version and exit\n"
    "\n"
    "Environment:\n"
    "  TILTKEYS_SENSOR      as --sensor (the option wins)\n"
    "  TILTKEYS_HDAPS_ROOT  the hdaps sensor's folder (default /sys/devices/platform/hdaps)\n"

    "  TILTKEYS_INPUT       uinput or xtest: send keys by that route only (default: uinput,\n"
    "                       else XTest)\n"
    "  GDK_GL               left as it is if set; else tiltkeys sets it to disable, as it\n"
    "                       draws no OpenGL\n";

// Used both for the value's description given to TakeOptionValue and in the error for a malformed
// matrix, so the two cannot drift apart.
constexpr const char* kMatrixForm = "\"a, b, c; d, e, f; g, h, i\"";

// The exit status 2 sets a bad command line apart from the 1 that main returns when start-up
// fails.
int Usage(const std::string& problem) {
  std::fprintf(stderr, "tiltkeys: %s; %s\n", problem.c_str(), kUsage.c_str());
  return 2;
}

// Looks only for the x axis, which is enough to turn down a mistyped folder; scale, offset and
// matrix are checked when an IioSensor is constructed.
bool IsAccelerometerFolder(const std::string& folder) {
  return access((folder + "/in_accel_x_raw").c_str(), F_OK) == 0;
}

}  // namespace

int main(int argc, char** argv) {
  linuxos::SensorOptions& options = linuxos::ChosenSensorOptions();
  // Read before the arguments, so that a --sensor option overwrites it. An empty variable counts
  // as unset, because the check after the loop skips an empty name.
  if (const char* sensor = std::getenv("TILTKEYS_SENSOR")) {
    options.Sensor = sensor;
  }
  bool list = false;
  SteeringOptions steering;
  const std::vector<std::string> args(argv, argv + argc);
  try {
    for (std::size_t i = 1; i < args.size(); ++i) {
      const std::string& argument = args[i];
      std::string value;
      // The steering options get the first look at each argument; what they take never reaches the
      // tests below.
      if (ApplySteeringOption(args, i, steering)) {
        continue;
      }
      // --help and --version act as soon as they are reached: "--help --bogus" prints the help and
      // returns 0, while "--bogus --help" stops at the unknown option and returns 2.
      if (argument == "--help") {
        std::printf("%s\n\n%s", kUsage.c_str(), kHelp.c_str());
        return 0;
      }
      if (argument == "--version") {
        std::printf("tiltkeys %s\n", TILTKEYS_VERSION);
        return 0;
      }
      if (TakeOptionValue(args, i, "--sensor", "hdaps, iio or a folder", value)) {
        options.Sensor = value;
      } else if (TakeOptionValue(args, i, "--mount-matrix", std::string("a matrix, ") + kMatrixForm,
                                 value)) {
        // Parsed into a local first, so the options only ever hold a complete matrix. If the
        // option is given twice, the later matrix replaces the earlier one.
        linuxos::Matrix matrix{};
        if (!linuxos::ParseMountMatrix(value, matrix)) {
          throw UsageError("--mount-matrix '" + value + "' is not a 3 × 3 matrix, " + kMatrixForm);
        }
        options.MountMatrix = matrix;
      } else if (argument == "--invert-x") {
        options.Invert.Horizontal = true;
      } else if (argument == "--invert-y") {
        options.Invert.Vertical = true;
      } else if (argument == "--list-sensors") {
        // Only noted here, so that options after it still count: "--list-sensors --invert-x" lists
        // with the horizontal axis flipped.
        list = true;
      } else {
        throw UsageError("unknown option '" + argument + "'");
      }
    }
  } catch (const UsageError& error) {
    return Usage(error.what());
  }
  // Checked after the loop so that a name from the environment is tested too, and only the one
  // that won: a bad TILTKEYS_SENSOR does no harm when --sensor iio overrides it.
  if (!options.Sensor.empty() && options.Sensor != "hdaps" && options.Sensor != "iio" &&
      !IsAccelerometerFolder(options.Sensor)) {
    return Usage("the sensor '" + options.Sensor +
                 "' is neither hdaps, iio nor the folder of an IIO accelerometer");
  }
  // The steering options are checked once they are all in, since an argument further on may still
  // change them; a refusal ends like any other usage error.
  try {
    CheckSteeringOptions(steering);
  } catch (const UsageError& error) {
    return Usage(error.what());
  }
  // Set after parsing and checking, so no option on the command line can change it.
  steering.ReleaseOtherSideFirst = true;
  ProgramSteering() = Steering(steering);
  if (list) {
    // The listing takes the same checked options as a real run, and returns before WinMain, so no
    // event loop starts.
    linuxos::ListSensors(options, stdout);
    return 0;
  }
  // GDK's X11 back end probes GLX when it opens the display, which loads the GL driver (with
  // software rendering, LLVM): some 50 MB for a window that draws no GL.
  setenv("GDK_GL", "disable", 0);

  // The command line handed over is empty: the options reach the program only through
  // ProgramSteering and ChosenSensorOptions, which must therefore be filled in by now.
  const int status = WinMain(nullptr, nullptr, const_cast<LPSTR>(""), SW_SHOWNORMAL);
  // Has to follow WinMain, whose event loop may leave keys down; with no route open it does
  // nothing.
  linuxos::CloseKeys();
  // A failed start-up gives 1 whatever WinMain returned.
  return linuxos::StartupFailed() ? 1 : status;
}
