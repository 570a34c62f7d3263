/*
 * Goes from the window to its monitor, from the monitor to its display device and from the device
 * to its current mode, whose orientation becomes the quarter turns. A step that fails ends the
 * walk with an unknown rotation and the reason.
 */
#include "ui/win32/ScreenRotation.h"

namespace win32 {

namespace {

// A display device's name ("\\.\DISPLAY1") is ASCII.
std::string Narrow(const WCHAR* wide) {
  std::string text;
  for (; *wide != 0; ++wide) {
    text += *wide < 0x80 ? static_cast<char>(*wide) : '?';
  }
  return text;
}

}  // namespace

widgetset::ScreenRotation DisplayRotation(HWND window) {
  const HMONITOR monitor = MonitorFromWindow(window, MONITOR_DEFAULTTONEAREST);
  MONITORINFOEXW info{};
  info.cbSize = sizeof info;
  if (monitor == nullptr || !GetMonitorInfoW(monitor, &info)) {
    return {false, 0, "Windows names no display for the window"};
  }
  const std::string device = Narrow(info.szDevice);
  DEVMODEW settings{};
  settings.dmSize = sizeof settings;
  if (!EnumDisplaySettingsExW(info.szDevice, ENUM_CURRENT_SETTINGS, &settings, 0)) {
    return {false, 0, "Windows gives no settings for the display " + device};
  }
  if ((settings.dmFields & DM_DISPLAYORIENTATION) == 0) {
    return {false, 0, "the display " + device + " has no orientation"};
  }
  // The DMDO values run from 0 to 3, so DMDO_270, which is 3, gives 3 quarter turns.
  return {true, static_cast<int>(settings.dmDisplayOrientation & 3), "the display " + device};
}

}  // namespace win32
