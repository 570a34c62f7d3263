#include "sensor/linux/Choice.h"

#include <algorithm>
#include <cstdio>

namespace linuxsensor {
namespace {

SensorChoice ChooseIio(const std::string& how, const std::vector<std::string>& passOver) {
  std::vector<IioAccelerometer> found = FindIioAccelerometers();
  std::erase_if(found, [&](const IioAccelerometer& accelerometer) {
    return std::find(passOver.begin(), passOver.end(), accelerometer.Folder) != passOver.end();
  });
  const IioAccelerometer* preferred = PreferredIioAccelerometer(found);
  if (preferred == nullptr) {
    return {"", "", how + "no IIO accelerometer"};
  }
  std::string why = "the only IIO accelerometer";
  if (found.size() > 1) {
    why = preferred->Location == "base"
              ? "in the base, where the display's sensor would move with the lid"
              : "the first of " + std::to_string(found.size()) + " IIO accelerometers";
  }
  return {"iio", preferred->Folder, how + why};
}

}  // namespace

SensorChoice ChooseSensor(const SensorOptions& options, const std::vector<std::string>& passOver) {
  const std::string& hdaps = options.HdapsRoot;
  if (options.Sensor == "hdaps") {
    return {"hdaps", hdaps, "picked by the user"};
  }
  if (options.Sensor == "iio") {
    return ChooseIio("picked by the user: ", passOver);
  }
  if (!options.Sensor.empty()) {
    return {"iio", options.Sensor, "picked by the user"};
  }
  if (HdapsSensor(hdaps).Open()) {
    return {"hdaps", hdaps, "an hdaps sensor is there, and it comes first"};
  }
  return ChooseIio("no hdaps sensor at " + hdaps + "; ", passOver);
}

std::unique_ptr<TiltSource> OpenChosen(const SensorChoice& choice, const SensorOptions& options) {
  const bool picked = !options.Sensor.empty();
  if (choice.Kind == "hdaps") {
    auto sensor = std::make_unique<HdapsSensor>(choice.Folder);
    if (sensor->Open()) {
      return sensor;
    }
  } else if (choice.Kind == "iio") {
    try {
      auto sensor = std::make_unique<IioTilt>(choice.Folder, options.MountMatrix, options.ReadAt);
      const MountMatrix& matrix = sensor->Sensor().Mounting();
      if (!matrix.Passed.empty()) {
        std::fprintf(stderr, "tiltkeys: %s: %s; the mount matrix is %s\n", choice.Folder.c_str(),
                     matrix.Passed.c_str(), SourceText(matrix).c_str());
      }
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

}  // namespace linuxsensor
