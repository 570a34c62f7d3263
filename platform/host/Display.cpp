/*
 * Answers display queries from one settable display of 1024 by 768 pixels. A window leads to a
 * fixed monitor handle, the handle to the device name, and the name to size and orientation. Each
 * query is recorded before it is accepted or refused.
 */
#include "platform/host/Display.h"

#include <cwchar>

namespace {

struct Displays {
  host::Display Shown;
  std::vector<host::DisplayCall> Calls;
};

Displays& TheDisplays() {
  // Never freed, so it can still be used while other static objects are destroyed at exit.
  static auto* displays = new Displays;
  return *displays;
}

}  // namespace

namespace host {

void SetDisplay(const Display& display) {
  TheDisplays().Shown = display;
}

const std::vector<DisplayCall>& DisplayCalls() {
  return TheDisplays().Calls;
}

HMONITOR TheMonitor() {
  // Only the address matters: it is unique and not null.
  static int monitor;
  return reinterpret_cast<HMONITOR>(&monitor);
}

void ResetDisplays() {
  TheDisplays() = {};
}

}  // namespace host

HMONITOR MonitorFromWindow(HWND hwnd, DWORD dwFlags) {
  TheDisplays().Calls.push_back({"MonitorFromWindow", hwnd, dwFlags, {}, 0, true});
  return host::TheMonitor();
}

BOOL GetMonitorInfoW(HMONITOR hMonitor, LPMONITORINFO lpmi) {
  const host::Display& shown = TheDisplays().Shown;
  // The extended structure is the one that carries the device's name.
  const bool sizeRight = lpmi->cbSize == sizeof(MONITORINFOEXW);
  TheDisplays().Calls.push_back({"GetMonitorInfoW", hMonitor, 0, {}, 0, sizeRight});
  if (!sizeRight || hMonitor != host::TheMonitor() || !shown.Answers) {
    return FALSE;
  }
  auto* info = static_cast<MONITORINFOEXW*>(lpmi);
  info->rcMonitor = {0, 0, 1024, 768};
  info->rcWork = info->rcMonitor;
  info->dwFlags = 1;  // MONITORINFOF_PRIMARY
  // At most 31 characters are copied. wcsncpy adds no terminator when it fills that count, hence
  // the next line.
  std::wcsncpy(info->szDevice, shown.Device.c_str(), CCHDEVICENAME - 1);
  info->szDevice[CCHDEVICENAME - 1] = L'\0';
  return TRUE;
}

BOOL EnumDisplaySettingsExW(LPCWSTR lpszDeviceName, DWORD iModeNum, DEVMODEW* lpDevMode,
                            DWORD dwFlags) {
  const host::Display& shown = TheDisplays().Shown;
  const bool sizeRight = lpDevMode->dmSize == sizeof(DEVMODEW);
  TheDisplays().Calls.push_back({"EnumDisplaySettingsExW", nullptr, iModeNum,
                                 lpszDeviceName != nullptr ? lpszDeviceName : L"", dwFlags,
                                 sizeRight});
  if (!sizeRight || !shown.Answers || lpszDeviceName == nullptr || shown.Device != lpszDeviceName) {
    return FALSE;
  }
  // A quarter turn swaps the sides, 1024 by 768 becoming 768 by 1024, even when SaysOrientation is
  // false and the orientation is given as 0. The monitor rectangle above stays 1024 by 768.
  const bool turned = shown.Orientation == DMDO_90 || shown.Orientation == DMDO_270;
  lpDevMode->dmFields = 0x180000 | (shown.SaysOrientation ? DM_DISPLAYORIENTATION : 0);
  lpDevMode->dmPelsWidth = turned ? 768 : 1024;
  lpDevMode->dmPelsHeight = turned ? 1024 : 768;
  lpDevMode->dmDisplayOrientation = shown.SaysOrientation ? shown.Orientation : 0;
  return TRUE;
}
