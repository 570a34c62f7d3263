#include "steering/Steering.h"

#include "sensor/Accelerometer.h"

namespace {

// Values from -20 to 20, both included, count as level.
constexpr std::int32_t kDeadZone = 20;

// One axis: its key for tilt above the dead zone, then for tilt below it.
void DecideAxis(std::int32_t tilt, BYTE positiveKey, BYTE negativeKey, TickKeys& keys) {
  if (tilt > kDeadZone) {
    keys.Events[keys.Count++] = {positiveKey, false};
  } else if (tilt < -kDeadZone) {
    keys.Events[keys.Count++] = {negativeKey, false};
  } else {
    keys.Events[keys.Count++] = {positiveKey, true};
    keys.Events[keys.Count++] = {negativeKey, true};
  }
}

}  // namespace

TickKeys DecideKeys(std::int32_t HorizontalTilt, std::int32_t VerticalTilt) {
  TickKeys keys;
  // A positive horizontal value presses Left, not Right; a positive vertical value presses Up.
  DecideAxis(HorizontalTilt, VK_LEFT, VK_RIGHT, keys);
  DecideAxis(VerticalTilt, VK_UP, VK_DOWN, keys);
  return keys;
}

void SendKeys(const TickKeys& keys) {
  for (const ArrowKeyEvent& event : keys) {
    keybd_event(event.VirtualKey, 0, event.KeyUp ? KEYEVENTF_KEYUP : 0, 0);
  }
}

void SteeringTick(Accelerometer& TiltSensor) {
  TiltSensor.Update();
  SendKeys(DecideKeys(TiltSensor.HorizontalTilt, TiltSensor.VerticalTilt));
}
