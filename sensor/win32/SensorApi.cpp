// The system's accelerometers through Windows' Sensor API: COM on the GUI thread, the sensor
// manager, the collection of SENSOR_TYPE_ACCELEROMETER_3D sensors and one ISensor for each.
// Every failure is silent: it shows as no sensor, an unusable state or a failed read.
#include "platform/os.h"

// The Sensor API's identifiers are defined here, in this one file.
#include <initguid.h>

#include <propidl.h>

#include <sensors.h>
#include <sensorsapi.h>

#include <vector>

#include "sensor/win32/SensorApi.h"

namespace {

// One reference to a COM interface, released when it goes.
template <class Interface>
class ComRef {
 public:
  ComRef() = default;
  ~ComRef() { Reset(); }
  ComRef(ComRef&& other) noexcept : pointer_(other.pointer_) { other.pointer_ = nullptr; }
  ComRef(const ComRef&) = delete;
  ComRef& operator=(const ComRef&) = delete;

  Interface* operator->() const { return pointer_; }
  Interface* Get() const { return pointer_; }
  Interface** Receive() {
    Reset();
    return &pointer_;
  }
  void Reset() {
    if (pointer_ != nullptr) {
      pointer_->Release();
      pointer_ = nullptr;
    }
  }

 private:
  Interface* pointer_ = nullptr;
};

// A value of the report, in g, if it is there and a double.
bool Value(ISensorDataReport& report, REFPROPERTYKEY key, double& value) {
  PROPVARIANT variant;
  PropVariantInit(&variant);
  const bool found = SUCCEEDED(report.GetSensorValue(key, &variant)) && variant.vt == VT_R8;
  if (found) {
    value = variant.dblVal;
  }
  PropVariantClear(&variant);
  return found;
}

class ComAccelerometers : public sensorapi::Accelerometers {
 public:
  ComAccelerometers() {
    const HRESULT started = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    // S_FALSE: COM was already started on this thread, and still wants its matching end.
    comStarted_ = SUCCEEDED(started);
    if (!comStarted_ ||
        FAILED(CoCreateInstance(CLSID_SensorManager, nullptr, CLSCTX_INPROC_SERVER,
                                IID_ISensorManager,
                                reinterpret_cast<void**>(manager_.Receive()))) ||
        FAILED(manager_->GetSensorsByType(SENSOR_TYPE_ACCELEROMETER_3D, collection_.Receive()))) {
      return;
    }
    ULONG count = 0;
    if (FAILED(collection_->GetCount(&count))) {
      return;
    }
    for (ULONG index = 0; index < count; ++index) {
      ComRef<ISensor> sensor;
      if (SUCCEEDED(collection_->GetAt(index, sensor.Receive())) && sensor.Get() != nullptr) {
        sensors_.push_back(std::move(sensor));
      }
    }
  }

  // Sensors first, then the collection and the manager that gave them, then COM itself.
  ~ComAccelerometers() override {
    sensors_.clear();
    collection_.Reset();
    manager_.Reset();
    if (comStarted_) {
      CoUninitialize();
    }
  }

  std::size_t Count() const override { return sensors_.size(); }

  sensorapi::SensorState State(std::size_t index) override {
    SensorState state = SENSOR_STATE_ERROR;
    if (FAILED(sensors_[index]->GetState(&state))) {
      return sensorapi::SensorState::Unusable;
    }
    switch (state) {
      case SENSOR_STATE_READY:
        return sensorapi::SensorState::Ready;
      case SENSOR_STATE_INITIALIZING:
        return sensorapi::SensorState::Initializing;
      case SENSOR_STATE_NO_DATA:
        return sensorapi::SensorState::NoData;
      default:
        return sensorapi::SensorState::Unusable;
    }
  }

  bool Read(std::size_t index, sensorapi::Acceleration& acceleration) override {
    ComRef<ISensorDataReport> report;
    if (FAILED(sensors_[index]->GetData(report.Receive())) || report.Get() == nullptr) {
      return false;
    }
    sensorapi::Acceleration read;
    if (!Value(*report.Get(), SENSOR_DATA_TYPE_ACCELERATION_X_G, read.X) ||
        !Value(*report.Get(), SENSOR_DATA_TYPE_ACCELERATION_Y_G, read.Y) ||
        !Value(*report.Get(), SENSOR_DATA_TYPE_ACCELERATION_Z_G, read.Z)) {
      return false;
    }
    acceleration = read;
    return true;
  }

 private:
  bool comStarted_ = false;
  ComRef<ISensorManager> manager_;
  ComRef<ISensorCollection> collection_;
  std::vector<ComRef<ISensor>> sensors_;
};

}  // namespace

std::unique_ptr<sensorapi::Accelerometers> sensorapi::OpenAccelerometers() {
  return std::make_unique<ComAccelerometers>();
}
