// The native Linux program has no Sensor API: its sensors are hdaps and IIO, behind the
// device calls. The system's accelerometers are always none here.
#include "platform/SensorApi.h"

namespace {

class NoAccelerometers : public sensorapi::Accelerometers {
 public:
  std::size_t Count() const override { return 0; }
  sensorapi::SensorState State(std::size_t) override { return sensorapi::SensorState::Unusable; }
  bool Read(std::size_t, sensorapi::Acceleration&) override { return false; }
};

}  // namespace

std::unique_ptr<sensorapi::Accelerometers> sensorapi::OpenAccelerometers() {
  return std::make_unique<NoAccelerometers>();
}
