#include "platform/linux/sensors/Sensors.h"

#include <cstdlib>
#include <vector>

#include "platform/SystemAccelerometer.h"
#include "platform/linux/Keys.h"
#include "platform/linux/sensors/Hdaps.h"
#include "platform/linux/sensors/Iio.h"
#include "sensor/GravityTilt.h"

namespace linuxos {
namespace {

// An IIO accelerometer as a tilt source: acceleration turned into counts from the rest point.
class IioTiltSource : public TiltSource {
 public:
  IioTiltSource(const std::string& folder, Inversion inversion)
      : sensor_(folder), inversion_(inversion) {}

  bool Open() { return sensor_.Open(); }

  void Update(std::int32_t& verticalTilt, std::int32_t& horizontalTilt) override {
    Vector3 reading;
    if (!sensor_.Read(reading) || !tilt_.Update(reading)) {
      return;
    }
    std::int32_t vertical = tilt_.Vertical();
    std::int32_t horizontal = tilt_.Horizontal();
    inversion_.Apply(vertical, horizontal);
    verticalTilt = vertical;
    horizontalTilt = horizontal;
  }

 private:
  IioSensor sensor_;
  GravityTilt tilt_;
  Inversion inversion_;
};

SensorChoice ChooseIio(const std::string& how) {
  const std::vector<IioAccelerometer> found = FindIioAccelerometers(IioRoot());
  const IioAccelerometer* preferred = PreferredIioAccelerometer(found);
  if (preferred == nullptr) {
    return {"", "", how + "no IIO accelerometer under " + IioRoot()};
  }
  std::string why = "the only IIO accelerometer";
  if (found.size() > 1) {
    why = preferred->Location == "base"
              ? "in the base, where the display's sensor would move with the lid"
              : "the first of " + std::to_string(found.size()) + " IIO accelerometers";
  }
  return {"iio", preferred->Folder, how + why};
}

const char* Where(const std::string& location) {
  if (location == "base") {
    return "in the base";
  }
  return location == "display" ? "in the display" : "location not given";
}

}  // namespace

SensorOptions& ChosenSensorOptions() {
  static SensorOptions options;
  return options;
}

std::string IioRoot() {
  const char* root = std::getenv("TILTKEYS_IIO_ROOT");
  return root != nullptr && *root != '\0' ? root : "/sys/bus/iio/devices";
}

SensorChoice ChooseSensor(const SensorOptions& options) {
  const std::string hdaps = HdapsSensor::DefaultRoot();
  if (options.Sensor == "hdaps") {
    return {"hdaps", hdaps, "picked by the user"};
  }
  if (options.Sensor == "iio") {
    return ChooseIio("picked by the user: ");
  }
  if (!options.Sensor.empty()) {
    return {"iio", options.Sensor, "picked by the user"};
  }
  if (HdapsSensor(hdaps).Open()) {
    return {"hdaps", hdaps, "an hdaps sensor is there, and it comes first"};
  }
  return ChooseIio("no hdaps sensor at " + hdaps + "; ");
}

std::unique_ptr<TiltSource> OpenSensor(const SensorOptions& options) {
  const SensorChoice choice = ChooseSensor(options);
  const bool picked = !options.Sensor.empty();
  if (choice.Kind == "hdaps") {
    auto sensor = std::make_unique<HdapsSensor>(choice.Folder, options.Invert);
    if (sensor->Open()) {
      return sensor;
    }
  } else if (choice.Kind == "iio") {
    try {
      auto sensor = std::make_unique<IioTiltSource>(choice.Folder, options.Invert);
      if (sensor->Open()) {
        return sensor;
      }
    } catch (const IioFormatError& error) {
      std::fprintf(stderr, "tiltkeys: not steering with %s: %s\n", choice.Folder.c_str(),
                   error.what());
      return nullptr;
    }
  }
  if (picked) {
    std::fprintf(stderr, "tiltkeys: cannot read the sensor %s (%s)\n",
                 choice.Kind.empty() ? options.Sensor.c_str() : choice.Folder.c_str(),
                 choice.Why.c_str());
  }
  return nullptr;
}

void ListSensors(const SensorOptions& options, std::FILE* out) {
  const std::string hdapsRoot = HdapsSensor::DefaultRoot();
  HdapsSensor hdaps(hdapsRoot, options.Invert);
  std::int32_t vertical = 0;
  std::int32_t horizontal = 0;
  if (!hdaps.Open()) {
    std::fprintf(out, "hdaps %s: not found\n", hdapsRoot.c_str());
  } else if (hdaps.Tilt(vertical, horizontal)) {
    options.Invert.Apply(vertical, horizontal);
    std::fprintf(out, "hdaps %s: tilt from its rest point: horizontal %d, vertical %d\n",
                 hdapsRoot.c_str(), static_cast<int>(horizontal), static_cast<int>(vertical));
  } else {
    std::fprintf(out, "hdaps %s: cannot be read now\n", hdapsRoot.c_str());
  }

  const std::vector<IioAccelerometer> found = FindIioAccelerometers(IioRoot());
  if (found.empty()) {
    std::fprintf(out, "iio %s: no accelerometer\n", IioRoot().c_str());
  }
  for (const IioAccelerometer& accelerometer : found) {
    std::fprintf(out, "iio %s: %s, %s: ", accelerometer.Folder.c_str(),
                 accelerometer.Name.empty() ? "no name" : accelerometer.Name.c_str(),
                 Where(accelerometer.Location));
    try {
      IioSensor sensor(accelerometer.Folder);
      Vector3 reading;
      GravityTilt fromFlat;
      if (!sensor.Open() || !sensor.Read(reading) || !fromFlat.Update({0, 0, -1}) ||
          !fromFlat.Update(reading)) {
        std::fprintf(out, "cannot be read now\n");
        continue;
      }
      std::int32_t fromFlatVertical = fromFlat.Vertical();
      std::int32_t fromFlatHorizontal = fromFlat.Horizontal();
      options.Invert.Apply(fromFlatVertical, fromFlatHorizontal);
      std::fprintf(out, "tilt from lying flat: horizontal %d, vertical %d\n",
                   static_cast<int>(fromFlatHorizontal), static_cast<int>(fromFlatVertical));
    } catch (const IioFormatError& error) {
      std::fprintf(out, "cannot be used: %s\n", error.what());
    }
  }

  const SensorChoice choice = ChooseSensor(options);
  if (choice.Kind.empty()) {
    std::fprintf(out, "steering with: nothing (%s)\n", choice.Why.c_str());
  } else {
    std::fprintf(out, "steering with: %s %s (%s)\n", choice.Kind.c_str(), choice.Folder.c_str(),
                 choice.Why.c_str());
  }
  std::fprintf(out, "keys: %s\n", DescribeKeyRoute().c_str());
}

}  // namespace linuxos

// On Linux the system's accelerometer is the sensor that the command line, or the choice
// rules, pick.
std::unique_ptr<TiltSource> OpenSystemAccelerometer() {
  return linuxos::OpenSensor(linuxos::ChosenSensorOptions());
}
