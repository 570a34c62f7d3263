// Whether a HID sensor hub's accelerometer is read through its buffer or raw: only one program
// can own the buffer, GNOME's iio-sensor-proxy enables it for its whole run and turns it off
// when it cannot have it, and an I²C chip's raw reads fail as busy while its buffer streams.
// So the buffer is taken only from a hub, where nobody else has it and this program may enable
// it, and while the proxy is not on the system bus.
#pragma once

#include <functional>
#include <string>

namespace linuxsensor {

// GNOME's sensor service, by its name on the system bus.
inline constexpr char kSensorProxy[] = "net.hadess.SensorProxy";

// What decides between the buffer and raw reads.
struct BufferFacts {
  bool HidHub = false;      // a HID sensor hub's accelerometer
  bool HasBuffer = false;   // scan elements for x, y and z, buffer/enable and a trigger
  bool Enabled = false;     // buffer/enable reads 1: another program streams it
  bool Writable = false;    // this program may enable it (root, or granted by a udev rule)
  bool ProxyOnBus = false;  // net.hadess.SensorProxy is on the system bus
};

// "" where the buffer is to be taken; else why the sensor is read raw, for --list-sensors.
std::string WhyRaw(const BufferFacts& facts);

// Whether net.hadess.SensorProxy is on the system bus now (the program's, which asks the bus);
// null where nobody asks, as if it is not.
using ProxyQuestion = std::function<bool()>;

// The facts of the accelerometer in `folder`; `proxyOnBus` is asked only where it matters.
BufferFacts FindBufferFacts(const std::string& folder, const ProxyQuestion& proxyOnBus);

}  // namespace linuxsensor
