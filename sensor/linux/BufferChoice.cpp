#include "sensor/linux/BufferChoice.h"

#include <unistd.h>

#include <memory>

#include "sensor/linux/Sysfs.h"
#include "sensor/linux/Udev.h"

namespace linuxsensor {

std::string WhyRaw(const BufferFacts& facts) {
  if (!facts.HasBuffer) {
    return "it has no buffer";
  }
  if (!facts.HidHub) {
    return "its buffer is left alone: only a HID sensor hub's leaves raw reads working";
  }
  if (facts.Enabled) {
    return "the buffer is held by another program";
  }
  if (!facts.Writable) {
    return "only root may enable its buffer";
  }
  if (facts.ProxyOnBus) {
    return "the buffer is iio-sensor-proxy's, which runs";
  }
  return "";
}

BufferFacts FindBufferFacts(const std::string& folder, const ProxyQuestion& proxyOnBus) {
  BufferFacts facts;
  const std::string elements = folder + "/scan_elements/";
  facts.HasBuffer = Exists(elements + "in_accel_x_en") && Exists(elements + "in_accel_y_en") &&
                    Exists(elements + "in_accel_z_en") && Exists(folder + "/buffer/enable") &&
                    Exists(folder + "/trigger/current_trigger");
  if (const std::unique_ptr<UdevDevice> device = UdevDevice::AtFolder(folder)) {
    facts.HidHub = device->Under("hid");
  }
  facts.Enabled = ReadAttribute(folder + "/buffer/enable").value_or("0") != "0";
  facts.Writable = ::access((folder + "/buffer/enable").c_str(), W_OK) == 0 &&
                   ::access((elements + "in_accel_x_en").c_str(), W_OK) == 0;
  if (facts.HasBuffer && facts.HidHub && !facts.Enabled && facts.Writable && proxyOnBus) {
    facts.ProxyOnBus = proxyOnBus();
  }
  return facts;
}

}  // namespace linuxsensor
