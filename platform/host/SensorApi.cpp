/*
 * Serves simulated accelerometers in place of the system's and logs how they are used. Opening
 * copies the list of installed sensors but shares the sensors themselves: a later install reaches
 * later opens only, while a change to a sensor shows at its next read.
 */
#include "platform/host/SensorApi.h"

namespace host {
namespace {

struct World {
  std::vector<std::shared_ptr<SimulatedSensor>> Sensors;
  std::vector<SensorApiEvent> Calls;
};

World& TheWorld() {
  static World world;
  return world;
}

// Open and Close concern no single sensor and leave the index at 0.
void Record(SensorApiCall call, std::size_t index = 0) {
  TheWorld().Calls.push_back({call, index});
}

class SimulatedAccelerometers : public sensorapi::Accelerometers {
 public:
  explicit SimulatedAccelerometers(std::vector<std::shared_ptr<SimulatedSensor>> sensors)
      : sensors_(std::move(sensors)) {
    Record(SensorApiCall::Open);
  }
  ~SimulatedAccelerometers() override { Record(SensorApiCall::Close); }

  std::size_t Count() const override { return sensors_.size(); }

  sensorapi::SensorState State(std::size_t index) override {
    Record(SensorApiCall::State, index);
    // A bad index throws std::out_of_range from at, after the call has been recorded.
    return sensors_.at(index)->State;
  }

  bool Read(std::size_t index, sensorapi::Acceleration& acceleration) override {
    Record(SensorApiCall::Read, index);
    const SimulatedSensor& sensor = *sensors_.at(index);
    // On failure the caller's acceleration is left as it was.
    if (sensor.DataFails || !sensor.Report) {
      return false;
    }
    acceleration = *sensor.Report;
    return true;
  }

 private:
  std::vector<std::shared_ptr<SimulatedSensor>> sensors_;
};

}  // namespace

void InstallSystemAccelerometers(std::vector<std::shared_ptr<SimulatedSensor>> sensors) {
  TheWorld().Sensors = std::move(sensors);
}

const std::vector<SensorApiEvent>& SensorApiCalls() {
  return TheWorld().Calls;
}

void ResetSensorApi() {
  // An Accelerometers object still open keeps its sensors, and its Close lands in the new, empty
  // log.
  TheWorld() = World{};
}

}  // namespace host

std::unique_ptr<sensorapi::Accelerometers> sensorapi::OpenAccelerometers() {
  return std::make_unique<host::SimulatedAccelerometers>(host::TheWorld().Sensors);
}
