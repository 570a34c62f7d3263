#include "steering/Steering.h"

#include "sensor/Accelerometer.h"
#include "steering/KeyNames.h"
#include "steering/Outputs.h"

namespace {

void Add(TickKeys& keys, BYTE key, bool up) {
  keys.Events[keys.Count++] = {key, up};
}

// One axis: its key for tilt above the dead zone, then for tilt below it; with
// `releaseOtherSide`, a press follows a release of the other side's key.
void DecideAxis(std::int32_t tilt, std::int32_t deadZone, BYTE positiveKey, BYTE negativeKey,
                TickKeys& keys, bool releaseOtherSide = false) {
  if (tilt > deadZone) {
    if (releaseOtherSide) {
      Add(keys, negativeKey, true);
    }
    Add(keys, positiveKey, false);
  } else if (tilt < -deadZone) {
    if (releaseOtherSide) {
      Add(keys, positiveKey, true);
    }
    Add(keys, negativeKey, false);
  } else {
    Add(keys, positiveKey, true);
    Add(keys, negativeKey, true);
  }
}

// One axis held on `side` (1, -1 or 0), decided already: a side is a tilt beyond a dead zone
// of 0. (The untuned tick's own decision stays as it is, with its constants.)
void HoldSide(int side, BYTE positiveKey, BYTE negativeKey, TickKeys& keys, bool releaseOtherSide) {
  DecideAxis(side, 0, positiveKey, negativeKey, keys, releaseOtherSide);
}

// Each event with its key's scan code, and the extended flag where the key has the prefix.
void SendWithScanCodes(const TickKeys& keys) {
  for (const ArrowKeyEvent& event : keys) {
    BYTE scanCode = 0;
    DWORD flags = event.KeyUp ? KEYEVENTF_KEYUP : 0;
    if (const KeyName* key = FindVirtualKey(event.VirtualKey)) {
      scanCode = key->ScanCode;
      flags |= key->Extended ? KEYEVENTF_EXTENDEDKEY : 0;
    }
    keybd_event(event.VirtualKey, scanCode, flags, 0);
  }
}

Steering programSteering;

}  // namespace

// A positive horizontal value presses Left, not Right; a positive vertical value presses Up.
TickKeys DecideKeys(std::int32_t HorizontalTilt, std::int32_t VerticalTilt) {
  TickKeys keys;
  DecideAxis(HorizontalTilt, SteeringOptions::kDeadZone, VK_LEFT, VK_RIGHT, keys);
  DecideAxis(VerticalTilt, SteeringOptions::kDeadZone, VK_UP, VK_DOWN, keys);
  return keys;
}

TickKeys DecideKeys(std::int32_t HorizontalTilt, std::int32_t VerticalTilt,
                    const SteeringOptions& options) {
  TickKeys keys;
  DecideAxis(HorizontalTilt, options.DeadZone, options.Keys.Left, options.Keys.Right, keys,
             options.ReleaseOtherSideFirst);
  DecideAxis(VerticalTilt, options.DeadZone, options.Keys.Up, options.Keys.Down, keys,
             options.ReleaseOtherSideFirst);
  return keys;
}

void SendKeys(const TickKeys& keys, bool scanCodes) {
  if (scanCodes) {
    SendWithScanCodes(keys);
    return;
  }
  for (const ArrowKeyEvent& event : keys) {
    keybd_event(event.VirtualKey, 0, event.KeyUp ? KEYEVENTF_KEYUP : 0, 0);
  }
}

TickKeys Steering::DecideTuned(std::int32_t HorizontalTilt, std::int32_t VerticalTilt) {
  TickKeys keys;
  if (options_.Pulse) {
    PulseAxis(HorizontalTilt, options_.Keys.Left, options_.Keys.Right, horizontal_, keys);
    PulseAxis(VerticalTilt, options_.Keys.Up, options_.Keys.Down, vertical_, keys);
  } else {
    HoldAxis(HorizontalTilt, options_.Keys.Left, options_.Keys.Right, horizontal_, keys);
    HoldAxis(VerticalTilt, options_.Keys.Up, options_.Keys.Down, vertical_, keys);
  }
  return keys;
}

int Steering::SideOf(std::int32_t tilt, int heldSide) const {
  const std::int32_t zone = options_.DeadZone;
  const std::int32_t keep = zone - options_.Hysteresis;
  if (tilt > zone || (heldSide > 0 && tilt > keep)) {
    return 1;
  }
  if (tilt < -zone || (heldSide < 0 && tilt < -keep)) {
    return -1;
  }
  return 0;
}

void Steering::HoldAxis(std::int32_t tilt, BYTE positiveKey, BYTE negativeKey, Axis& axis,
                        TickKeys& keys) const {
  axis.Side = SideOf(tilt, axis.Side);
  HoldSide(axis.Side, positiveKey, negativeKey, keys, options_.ReleaseOtherSideFirst);
}

void Steering::PulseAxis(std::int32_t tilt, BYTE positiveKey, BYTE negativeKey, Axis& axis,
                         TickKeys& keys) const {
  const int side = SideOf(tilt, axis.Side);
  bool down = false;
  if (side != 0) {
    const std::int64_t magnitude = side > 0 ? std::int64_t{tilt} : -std::int64_t{tilt};
    const std::int64_t full = fullTilt_;
    if (magnitude >= full) {
      down = true;
    } else {
      if (axis.Side != side) {
        axis.Accumulated = full - magnitude;  // so that the first tick on this side presses
      }
      axis.Accumulated += magnitude;
      down = axis.Accumulated >= full;
      if (down) {
        axis.Accumulated -= full;
      }
    }
  }
  axis.Side = side;
  if (!down) {
    Add(keys, positiveKey, true);
    Add(keys, negativeKey, true);
    axis.Held = 0;
    return;
  }
  if (axis.Held == -side) {
    Add(keys, side > 0 ? negativeKey : positiveKey, true);
  }
  Add(keys, side > 0 ? positiveKey : negativeKey, false);
  axis.Held = side;
}

Steering& ProgramSteering() {
  return programSteering;
}

// The tick runs twenty times a second: its decision and its sends are inlined into it.
[[gnu::flatten]] void SteeringTick(Accelerometer& TiltSensor) {
  TiltSensor.Update();
  if (TiltOutput* analog = ProgramAnalogOutput().get()) [[unlikely]] {
    analog->Steer(TiltSensor.HorizontalTilt, TiltSensor.VerticalTilt);
    return;
  }
  SendKeys(programSteering.Decide(TiltSensor.HorizontalTilt, TiltSensor.VerticalTilt),
           programSteering.Options().ScanCodes);
}
