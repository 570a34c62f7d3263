/*
 * Writes a text report of the tilt sensors to `out` and changes no settings. It tries hdaps first,
 * then goes through each IIO accelerometer, and closes with the sensor that would steer, the
 * rotation, and how readings are taken and where they go. One frame, turned once at the start, is
 * applied to both kinds of tilt, and the result of opening hdaps is used again when the choice is
 * told.
 */
#include "app/linux/ListSensors.h"

#include <cstdlib>
#include <optional>
#include <vector>

#include "sensor/GravityTilt.h"
#include "sensor/linux/Hdaps.h"
#include "sensor/linux/Iio.h"
#include "sensor/linux/Sysfs.h"

namespace linuxapp {

using namespace linuxsensor;

void ListSensors(const linuxsensor::SensorOptions& options, Frame frame,
                 const widgetset::ScreenRotation& screen, const std::string& reading,
                 const std::string& output, std::FILE* out) {
  // `frame` is the caller's copy, so the turn stays in here. It has to come before any tilt is
  // printed, or the numbers would not be in the frame named at the end.
  frame.Turn(screen.QuarterTurns);  // where it follows the screen
  const std::string& hdapsRoot = options.HdapsRoot;
  HdapsSensor hdaps(hdapsRoot);
  Tilt tilt;
  const bool hdapsThere = hdaps.Open();
  if (!hdapsThere) {
    std::fprintf(out, "hdaps %s: %s\n", hdapsRoot.c_str(), hdaps.Trouble().c_str());
  } else if (hdaps.Read(tilt)) {
    tilt = frame.Applied(tilt);
    std::fprintf(out, "hdaps %s: tilt from its rest point: horizontal %d, vertical %d\n",
                 hdapsRoot.c_str(), static_cast<int>(tilt.Horizontal),
                 static_cast<int>(tilt.Vertical));
  } else {
    std::fprintf(out, "hdaps %s: cannot be read now\n", hdapsRoot.c_str());
  }

  const std::vector<IioDevice> found = FindIioDevices();
  if (found.empty()) {
    std::fprintf(out, "iio: no accelerometer\n");
  }
  for (const IioDevice& accelerometer : found) {
    std::fprintf(out, "iio %s: %s, %s\n", accelerometer.Folder.c_str(),
                 accelerometer.Name.empty() ? "no name" : accelerometer.Name.c_str(),
                 LocationText(accelerometer).c_str());
    // An IioFormatError is caught for each device, so one that cannot be used gets its own line
    // and the loop goes on to the next.
    try {
      IioRawReader sensor(accelerometer.Folder, options.MountMatrix, options.ReadAt);
      const Mounting& matrix = sensor.Mount();
      std::fprintf(out, "  mount matrix: %s (%s)\n", MatrixText(matrix.Rows).c_str(),
                   SourceText(matrix).c_str());
      if (!matrix.Passed.empty()) {
        std::fprintf(out, "  passed over: %s\n", matrix.Passed.c_str());
      }
      // What it gives now, as another program or the last run left it; the buffer asks for
      // --rate, and is steered at what the device then says it gives.
      if (const std::optional<std::string> hertz =
              ReadAttribute(accelerometer.Folder + "/in_accel_sampling_frequency")) {
        char* end = nullptr;
        const double given = std::strtod(hertz->c_str(), &end);
        // strtod leaves `end` at the start where the text holds no number, and the line is then
        // left out. "12.500000" prints as 12.5 Hz.
        if (end != hertz->c_str()) {
          std::fprintf(out, "  sampling frequency now: %g Hz\n", given);
        }
      }
      Vector3 reading;
      GravityTilt fromFlat;
      // The order matters: the sensor is opened before it is read, and the flat vector {0, 0, -1}
      // goes in before the real reading, so that the counts are measured from lying flat. This
      // `reading` hides the parameter of that name until the block ends.
      if (!sensor.Open() || !sensor.Read(reading) || !fromFlat.Update({0, 0, -1}) ||
          !fromFlat.Update(reading)) {
        std::fprintf(out, "  %s\n",
                     sensor.Busy() ? "busy: its buffer is streaming to another program, which "
                                     "desktops do for automatic screen rotation; lock the "
                                     "screen's rotation to steer with it"
                                   : "cannot be read now");
        continue;
      }
      const Tilt fromFlatTilt = frame.Applied(fromFlat.Counts());
      std::fprintf(out, "  tilt from lying flat: horizontal %d, vertical %d\n",
                   static_cast<int>(fromFlatTilt.Horizontal),
                   static_cast<int>(fromFlatTilt.Vertical));
    } catch (const IioFormatError& error) {
      std::fprintf(out, "  cannot be used: %s\n", error.what());
    }
  }

  const SensorChoice choice = ChooseSensor(options);
  // This case comes first because --sensor hdaps can leave hdaps chosen although it did not open,
  // and Kind is then not empty. The reason given is the one from the attempt above.
  if (choice.Kind == "hdaps" && !hdapsThere) {
    std::fprintf(out, "steering with: nothing (--sensor hdaps, and hdaps %s: %s)\n",
                 hdapsRoot.c_str(), hdaps.Trouble().c_str());
  } else if (choice.Kind.empty()) {
    std::fprintf(out, "steering with: nothing (%s)\n", choice.Why.c_str());
  } else {
    std::fprintf(out, "steering with: %s %s (%s)\n", choice.Kind.c_str(), choice.Folder.c_str(),
                 choice.Why.c_str());
  }
  if (!frame.FollowsScreen) {
    // Quarter turns become degrees: 3 prints as 270.
    std::fprintf(out, "rotation: %d, fixed by --rotate\n", 90 * frame.QuarterTurns);
  } else if (screen.Known) {
    std::fprintf(out, "rotation: %d from %s\n", 90 * frame.QuarterTurns, screen.From.c_str());
  } else {
    std::fprintf(out,
                 "rotation: 0, the machine's own frame: the screen's rotation is not known (%s); "
                 "for a turned screen, give it with --rotate 90, 180 or 270\n",
                 screen.From.c_str());
  }
  std::fprintf(out, "reading: %s, %s\n%s\n", HowRead(choice, options).c_str(), reading.c_str(),
               output.c_str());
}

}  // namespace linuxapp
