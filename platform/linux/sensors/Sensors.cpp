/*
 * Chooses the accelerometer that steers, opens it and swaps it when udev reports changes.
 * ChooseSensor only names a kind, a folder and a reason; OpenChosen turns that into an open
 * reader, and Choose hands the reader to SteerWith and keeps the result. GLib's event loop calls
 * OnHotplug, which works out the folders to leave alone and runs Choose again, while each tick
 * goes through Update to the current sensor. Folders are compared as plain strings throughout, so
 * they must be in the form that udev uses. The listing at the end opens sensors of its own and
 * leaves the steering one alone.
 */
#include "platform/linux/sensors/Sensors.h"

#include <glib-unix.h>
#include <stdlib.h>

#include <algorithm>
#include <vector>

#include "platform/SystemAccelerometer.h"
#include "platform/linux/Keys.h"
#include "platform/linux/sensors/Hdaps.h"
#include "platform/linux/sensors/Udev.h"
#include "sensor/GravityTilt.h"

namespace linuxos {
namespace {

// An IIO accelerometer's readings: acceleration turned into counts from the rest point.
class IioTilt : public TiltReading {
 public:
  // Building the sensor reads its attributes, so IioFormatError can come out of here, before Open
  // is called.
  IioTilt(const std::string& folder, const SensorOptions& options)
      : sensor_(folder, options.MountMatrix), inversion_(options.Invert) {}

  bool Open() { return sensor_.Open(); }
  const IioSensor& Sensor() const { return sensor_; }

  // Writes the outputs only once the sensor and the tilt have both accepted the reading; on false
  // the caller's values stay as they were.
  bool Read(std::int32_t& verticalTilt, std::int32_t& horizontalTilt) override {
    Vector3 reading;
    const bool read = sensor_.Read(reading);
    // Speaks only when the busy state changes: one line as a busy spell begins, none for the reads
    // during it, and a new line if it is busy again after a pause.
    if (sensor_.Busy() != saidBusy_) {
      saidBusy_ = sensor_.Busy();
      if (saidBusy_) {
        std::fprintf(stderr,
                     "tiltkeys: the accelerometer %s is busy: its buffer is streaming to another "
                     "program, which desktops do for automatic screen rotation; lock the "
                     "screen's rotation to steer with it\n",
                     sensor_.Folder().c_str());
      }
    }
    // A reading that arrived can still be refused: one of zero length or not finite has no
    // direction.
    if (!read || !tilt_.Update(reading)) {
      return false;
    }
    std::int32_t vertical = tilt_.Vertical();
    std::int32_t horizontal = tilt_.Horizontal();
    inversion_.Apply(vertical, horizontal);
    verticalTilt = vertical;
    horizontalTilt = horizontal;
    return true;
  }

  // Called by whichever thread calls Read, the background one or the tick, so the tilt needs no
  // lock.
  void Level() override { tilt_.Level(); }

 private:
  IioSensor sensor_;
  GravityTilt tilt_;
  Inversion inversion_;
  bool saidBusy_ = false;
};

// `how` is put in front of the reason, whether one is found or not. Devices in `passOver` are
// dropped before the preference is applied, so the reason counts only those left.
SensorChoice ChooseIio(const std::string& how, const std::vector<std::string>& passOver) {
  std::vector<IioAccelerometer> found = FindIioAccelerometers();
  std::erase_if(found, [&](const IioAccelerometer& accelerometer) {
    return std::find(passOver.begin(), passOver.end(), accelerometer.Folder) != passOver.end();
  });
  // Points into `found`, which must stay unchanged until the folder has been copied into the
  // result.
  const IioAccelerometer* preferred = PreferredIioAccelerometer(found);
  if (preferred == nullptr) {
    return {"", "", how + "no IIO accelerometer"};
  }
  std::string why = "the only IIO accelerometer";
  // With two left, one of them in the base, the reason is the base; with three that give no
  // location it reads "the first of 3 IIO accelerometers".
  if (found.size() > 1) {
    why = preferred->Location == "base"
              ? "in the base, where the display's sensor would move with the lid"
              : "the first of " + std::to_string(found.size()) + " IIO accelerometers";
  }
  return {"iio", preferred->Folder, how + why};
}

std::string Where(const IioAccelerometer& accelerometer) {
  if (accelerometer.Location.empty()) {
    return "location not given";
  }
  return "in the " + accelerometer.Location + " (from " + accelerometer.LocationSource + ")";
}

std::string MatrixSource(const MountMatrix& matrix) {
  if (matrix.Source == "none") {
    return "none given, so the identity";
  }
  if (matrix.Source == "--mount-matrix") {
    return "from --mount-matrix";
  }
  return "from " + matrix.Source;
}

// The folder as udev names it (/sys/devices/...), for a folder given by a link.
std::string Canonical(const std::string& folder) {
  // With a null buffer realpath allocates the result, which is freed below after copying. It fails
  // for a device that is not plugged in, and then the path stays as given.
  char* resolved = ::realpath(folder.c_str(), nullptr);
  if (resolved == nullptr) {
    return folder;
  }
  std::string canonical = resolved;
  ::free(resolved);
  return canonical;
}

gboolean OnMonitor(gint, GIOCondition, gpointer accelerometer) {
  static_cast<HotplugAccelerometer*>(accelerometer)->OnHotplug();
  // Keeps the watch alive; any other answer would end hotplugging after the first event.
  return G_SOURCE_CONTINUE;
}

}  // namespace

SensorOptions& ChosenSensorOptions() {
  // One object for the whole process, made at the first call. HotplugAccelerometer copies it, so
  // changes must come before that is built.
  static SensorOptions options;
  return options;
}

// A folder given by the user is returned without a look at whether it exists or is in `passOver`;
// Choose checks that. Only the IIO search heeds `passOver`.
SensorChoice ChooseSensor(const SensorOptions& options, const std::vector<std::string>& passOver) {
  const std::string hdaps = HdapsSensor::DefaultRoot();
  if (options.Sensor == "hdaps") {
    return {"hdaps", hdaps, "picked by the user"};
  }
  if (options.Sensor == "iio") {
    return ChooseIio("picked by the user: ", passOver);
  }
  if (!options.Sensor.empty()) {
    return {"iio", options.Sensor, "picked by the user"};
  }
  // A trial opening: this temporary closes again at once, and OpenChosen opens the sensor anew.
  if (HdapsSensor(hdaps).Open()) {
    return {"hdaps", hdaps, "an hdaps sensor is there, and it comes first"};
  }
  return ChooseIio("no hdaps sensor at " + hdaps + "; ", passOver);
}

namespace {

// Null if the sensor cannot be opened. That is reported only if the user picked it, but malformed
// attributes are reported either way, and return at once so that no second line follows.
std::unique_ptr<TiltReading> OpenChosen(const SensorChoice& choice, const SensorOptions& options) {
  const bool picked = !options.Sensor.empty();
  if (choice.Kind == "hdaps") {
    auto sensor = std::make_unique<HdapsSensor>(choice.Folder, options.Invert);
    if (sensor->Open()) {
      return sensor;
    }
  } else if (choice.Kind == "iio") {
    try {
      auto sensor = std::make_unique<IioTilt>(choice.Folder, options);
      // The matrix is settled by the constructor, so this note appears even if the raw files then
      // fail to open.
      const MountMatrix& matrix = sensor->Sensor().Mounting();
      if (!matrix.Passed.empty()) {
        std::fprintf(stderr, "tiltkeys: %s: %s; the mount matrix is %s\n", choice.Folder.c_str(),
                     matrix.Passed.c_str(), MatrixSource(matrix).c_str());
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

}  // namespace

HotplugAccelerometer::HotplugAccelerometer(SensorOptions options) : options_(std::move(options)) {
  if (!options_.Sensor.empty() && options_.Sensor != "hdaps" && options_.Sensor != "iio") {
    // Resolved once here, because udev's folders, `folder_` and `passOver` are matched by string;
    // a link under /sys/bus/iio/devices would never equal them.
    options_.Sensor = Canonical(options_.Sensor);
  }
  for (const IioAccelerometer& accelerometer : FindIioAccelerometers()) {
    announced_.insert(accelerometer.Folder);
  }
  Choose();
  if (HotplugFd() >= 0) {
    // The loop holds a bare pointer to this object, so the destructor has to remove the source.
    // GLib's ids are above 0, which leaves 0 to mean no watch.
    watch_ = g_unix_fd_add(HotplugFd(), G_IO_IN, OnMonitor, this);
  }
}

HotplugAccelerometer::~HotplugAccelerometer() {
  if (watch_ != 0) {
    g_source_remove(watch_);
  }
}

void HotplugAccelerometer::Choose(const std::vector<std::string>& passOver) {
  SensorChoice choice = ChooseSensor(options_, passOver);
  // Matters for a pinned folder, as ChooseIio has already left out those in `passOver`.
  const bool passed = std::find(passOver.begin(), passOver.end(), choice.Folder) != passOver.end();
  if (choice.Kind == "iio" && (passed || UdevDevice::AtFolder(choice.Folder) == nullptr)) {
    choice = {};  // a device pinned with --sensor, not there now
  }
  // Returning here keeps the open sensor together with its level point; reopening it would take a
  // new rest pose at each udev event.
  if (sensor_ != nullptr && choice.Folder == folder_) {
    return;  // the one that steers is still the one to steer with
  }
  // The old sensor goes before the new one is tried, so if opening fails nothing steers. `folder_`
  // is set only along with `sensor_`, which Steering relies on.
  sensor_.reset();
  folder_.clear();
  released_ = true;
  if (choice.Kind.empty()) {
    return;
  }
  if (std::unique_ptr<TiltReading> sensor = OpenChosen(choice, options_)) {
    sensor_ = SteerWith(std::move(sensor));
    folder_ = choice.Folder;
  }
}

void HotplugAccelerometer::OnHotplug() {
  std::vector<std::string> removed;
  std::vector<std::string> announced;
  if (!monitor_.TakeNews(removed, announced)) {
    return;
  }
  announced_.insert(announced.begin(), announced.end());
  // Erasing after inserting means that a folder in both lists counts as not announced.
  for (const std::string& folder : removed) {
    announced_.erase(folder);
  }
  // A device that is in sysfs but not yet announced is still in udev's hands, its properties
  // (the mount matrix, the location) not yet set: it is taken when its own announcement comes.
  // A HID sensor hub's trigger, an IIO device too, is often announced before its accelerometer.
  std::vector<std::string> passOver = removed;
  // A folder may enter `passOver` twice, which does no harm: it is only searched for membership.
  for (const IioAccelerometer& accelerometer : FindIioAccelerometers()) {
    if (announced_.count(accelerometer.Folder) == 0) {
      passOver.push_back(accelerometer.Folder);
    }
  }
  Choose(passOver);
}

void HotplugAccelerometer::Update(std::int32_t& verticalTilt, std::int32_t& horizontalTilt) {
  // The zeros come before the sensor's own Update, which may leave the values untouched until its
  // first good reading; otherwise the old sensor's tilt would hold the keys down meanwhile.
  if (sensor_ == nullptr || released_) {
    verticalTilt = 0;  // nothing steers, or another sensor takes over: every key released
    horizontalTilt = 0;
    released_ = false;
  }
  if (sensor_ != nullptr) {
    sensor_->Update(verticalTilt, horizontalTilt);
  }
}

void HotplugAccelerometer::Level() {
  if (sensor_ != nullptr) {
    sensor_->Level();
  }
}

void ListSensors(const SensorOptions& options, const std::string& output, std::FILE* out) {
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

  const std::vector<IioAccelerometer> found = FindIioAccelerometers();
  if (found.empty()) {
    std::fprintf(out, "iio: no accelerometer\n");
  }
  for (const IioAccelerometer& accelerometer : found) {
    std::fprintf(out, "iio %s: %s, %s\n", accelerometer.Folder.c_str(),
                 accelerometer.Name.empty() ? "no name" : accelerometer.Name.c_str(),
                 Where(accelerometer).c_str());
    // Inside the loop, so a malformed device costs one line and the next ones are still listed.
    try {
      IioSensor sensor(accelerometer.Folder, options.MountMatrix);
      const MountMatrix& matrix = sensor.Mounting();
      std::fprintf(out, "  mount matrix: %s (%s)\n", MatrixText(matrix.Rows).c_str(),
                   MatrixSource(matrix).c_str());
      if (!matrix.Passed.empty()) {
        std::fprintf(out, "  passed over: %s\n", matrix.Passed.c_str());
      }
      Vector3 reading;
      GravityTilt fromFlat;
      // The order counts: the first Update, with gravity straight down the Z axis, fixes lying
      // flat as the rest pose, and the second measures the reading against it. A reading along
      // (0.5, 0, -0.866) gives a sine of 0.5 toward the right edge, so 30 degrees: horizontal is
      // -30 times kCountsPerDegree and vertical 0.
      if (!sensor.Open() || !sensor.Read(reading) || !fromFlat.Update({0, 0, -1}) ||
          !fromFlat.Update(reading)) {
        std::fprintf(out, "  %s\n",
                     sensor.Busy() ? "busy: its buffer is streaming to another program, which "
                                     "desktops do for automatic screen rotation; lock the "
                                     "screen's rotation to steer with it"
                                   : "cannot be read now");
        continue;
      }
      std::int32_t fromFlatVertical = fromFlat.Vertical();
      std::int32_t fromFlatHorizontal = fromFlat.Horizontal();
      options.Invert.Apply(fromFlatVertical, fromFlatHorizontal);
      std::fprintf(out, "  tilt from lying flat: horizontal %d, vertical %d\n",
                   static_cast<int>(fromFlatHorizontal), static_cast<int>(fromFlatVertical));
    } catch (const IioFormatError& error) {
      std::fprintf(out, "  cannot be used: %s\n", error.what());
    }
  }

  // No `passOver` here: udev's announcements play no part in the report.
  const SensorChoice choice = ChooseSensor(options);
  if (choice.Kind.empty()) {
    std::fprintf(out, "steering with: nothing (%s)\n", choice.Why.c_str());
  } else {
    std::fprintf(out, "steering with: %s %s (%s)\n", choice.Kind.c_str(), choice.Folder.c_str(),
                 choice.Why.c_str());
  }
  std::fprintf(out, "%s\n", output.c_str());
}

}  // namespace linuxos

// On Linux the system's accelerometer is the sensor that the command line, or the choice
// rules, pick, watched for IIO accelerometers that come and go. Null only where there is no
// sensor now and no way to hear of one.
std::unique_ptr<TiltSource> OpenSystemAccelerometer() {
  auto accelerometer =
      std::make_unique<linuxos::HotplugAccelerometer>(linuxos::ChosenSensorOptions());
  // With a descriptor but no sensor the object is kept, since a device may still be plugged in.
  if (accelerometer->Steering().empty() && accelerometer->HotplugFd() < 0) {
    return nullptr;
  }
  return accelerometer;
}
