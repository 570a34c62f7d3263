// The displays behind the host's MonitorFromWindow, GetMonitorInfoW and EnumDisplaySettingsExW:
// the one that windows are on, with its device's name and current orientation. Every call is
// recorded with its arguments, in order.
#pragma once

#include <string>
#include <vector>

#include "platform/os.h"

namespace host {

struct Display {
  std::wstring Device = L"\\\\.\\DISPLAY1";
  DWORD Orientation = DMDO_DEFAULT;
  bool SaysOrientation = true;  // its settings carry DM_DISPLAYORIENTATION
  bool Answers = true;          // GetMonitorInfoW and EnumDisplaySettingsExW succeed
};

// The display that every window is on from now on; Reset's is unrotated.
void SetDisplay(const Display& display);

struct DisplayCall {
  std::string Function;  // "MonitorFromWindow", "GetMonitorInfoW", "EnumDisplaySettingsExW"
  const void* Handle;    // the window, or the monitor
  DWORD Number;          // MonitorFromWindow's flags; EnumDisplaySettingsExW's mode number
  std::wstring Device;   // EnumDisplaySettingsExW's device name
  DWORD Flags;           // EnumDisplaySettingsExW's flags
  bool SizeRight;        // the structure's size field was its size

  bool operator==(const DisplayCall&) const = default;
};
const std::vector<DisplayCall>& DisplayCalls();

// The monitor that MonitorFromWindow hands out.
HMONITOR TheMonitor();

// An unrotated display, and no calls.
void ResetDisplays();

}  // namespace host
