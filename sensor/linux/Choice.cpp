/*
 * Turns the user's options and the devices found into one opened TiltSource. ChooseSensor only
 * names a sensor and says why; OpenChosen then builds and opens it, read through its buffer where
 * that can be had and otherwise wrapped in a PolledTilt. No state is kept from one call to the
 * next, so a sensor named a moment ago may still fail to open.
 */
#include "sensor/linux/Choice.h"

#include <algorithm>
#include <cstdio>

#include "sensor/linux/IioBuffer.h"
#include "sensor/linux/Reader.h"

namespace linuxsensor {
namespace {

SensorChoice ChooseIio(const std::string& how, const std::vector<std::string>& passOver) {
  std::vector<IioDevice> found = FindIioDevices();
  // Dropped before the preference and the count, so that the reason speaks only of devices still
  // eligible: of three found with one passed over and none in the base, it reads "the first of 2
  // IIO accelerometers".
  std::erase_if(found, [&](const IioDevice& accelerometer) {
    return std::find(passOver.begin(), passOver.end(), accelerometer.Folder) != passOver.end();
  });
  const IioDevice* preferred = PreferredIioDevice(found);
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
  // A folder is taken as given: neither looked up nor held against `passOver`, so the caller must
  // check that the device is there.
  if (!options.Sensor.empty()) {
    return {"iio", options.Sensor, "picked by the user"};
  }
  // Opened only to learn whether hdaps answers; it closes on return, and OpenChosen opens its own.
  HdapsSensor probe(hdaps);
  if (probe.Open()) {
    return {"hdaps", hdaps, "an hdaps sensor is there, and it comes first"};
  }
  // Plain absence adds nothing, while a sensor that is there but fails is explained: "no hdaps
  // sensor at ... (cannot read its position); ".
  const std::string trouble = probe.Trouble() == "not found" ? "" : " (" + probe.Trouble() + ")";
  return ChooseIio("no hdaps sensor at " + hdaps + trouble + "; ", passOver);
}

namespace {

// Where the buffer may be taken: the sensor read through it, started; else null.
std::unique_ptr<TiltSource> Buffered(const IioTilt& sensor, const SensorOptions& options) {
  const std::string& folder = sensor.Sensor().Folder();
  if (!WhyRaw(FindBufferFacts(folder, options.ProxyOnBus)).empty()) {
    return nullptr;
  }
  const std::optional<ScanLayout> layout = ReadScanLayout(folder);
  if (!layout) {
    return nullptr;
  }
  // The buffer works from a twin, so that if Start fails the caller's sensor is still there to be
  // read raw. A folder ending in /iio:device0 gives /dev/iio:device0.
  auto buffered = std::make_unique<IioBufferTilt>(
      sensor.Twin(), *layout, "/dev/" + folder.substr(folder.rfind('/') + 1), options.Rate,
      PolledTilt::Clock::now, options.Smooth);
  if (!buffered->Start()) {
    return nullptr;
  }
  return buffered;
}

}  // namespace

std::unique_ptr<TiltSource> OpenChosen(const SensorChoice& choice, const SensorOptions& options,
                                       bool thread) {
  const bool picked = !options.Sensor.empty();
  // Whole milliseconds: 50 Hz gives 20, 60 Hz gives 16. The rate must be at least 1, since 0 would
  // divide by zero.
  const std::chrono::milliseconds period(1000 / options.Rate);
  auto beside = [&](std::unique_ptr<TiltSource> sensor, bool onThread) {
    return std::make_unique<PolledTilt>(std::move(sensor), period, PolledTilt::Clock::now, onThread,
                                        options.Smooth);
  };
  std::string why = choice.Why;
  if (choice.Kind == "hdaps") {
    auto sensor = std::make_unique<HdapsSensor>(choice.Folder);
    if (sensor->Open()) {
      // hdaps answers from the machine's embedded controller within a fraction of a
      // millisecond, or fails at once: read on the loop, with one wakeup a reading.
      return beside(std::move(sensor), false);
    }
    why = sensor->Trouble();
  } else if (choice.Kind == "iio") {
    try {
      auto sensor = std::make_unique<IioTilt>(choice.Folder, options.MountMatrix, options.ReadAt);
      const Mounting& matrix = sensor->Sensor().Mount();
      if (!matrix.Passed.empty()) {
        std::fprintf(stderr, "tiltkeys: %s: %s; the mount matrix is %s\n", choice.Folder.c_str(),
                     matrix.Passed.c_str(), SourceText(matrix).c_str());
      }
      if (sensor->Open()) {
        if (std::unique_ptr<TiltSource> buffered = thread ? Buffered(*sensor, options) : nullptr) {
          return buffered;
        }
        return beside(std::move(sensor), thread);
      }
    } catch (const IioFormatError& error) {
      // Said even for a sensor nobody picked; returning here keeps the message below from adding a
      // second line.
      std::fprintf(stderr, "tiltkeys: not steering with %s: %s\n", choice.Folder.c_str(),
                   error.what());
      return nullptr;
    }
  }
  if (picked) {
    // With no kind the folder is empty too, so the user's own word names the sensor.
    std::fprintf(stderr, "tiltkeys: cannot read the sensor %s (%s)\n",
                 choice.Kind.empty() ? options.Sensor.c_str() : choice.Folder.c_str(), why.c_str());
  }
  return nullptr;
}

// Tells what the facts allow, not what happened: OpenChosen still reads raw if the scan layout
// cannot be read or the buffer does not start.
std::string HowRead(const SensorChoice& choice, const SensorOptions& options) {
  const std::string rate = " at " + std::to_string(options.Rate) + " Hz";
  if (choice.Kind != "iio") {
    return "raw" + rate;
  }
  const BufferFacts facts = FindBufferFacts(choice.Folder, options.ProxyOnBus);
  const std::string why = WhyRaw(facts);
  if (why.empty()) {
    return "buffer" + rate;
  }
  return "raw" + rate + (facts.HasBuffer ? ", " + why : "");
}

}  // namespace linuxsensor
