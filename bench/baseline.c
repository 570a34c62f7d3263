/* The baseline for tiltkeys' start-up: the barest Win32 program that shows a window and, on
 * its first 50 ms timer tick, makes one request to the accelerometer's device, as tiltkeys'
 * first tick does. Built and timed by wine_rhythm.sh. */
#include <windows.h>

#include "sensor/win32/ShockMgr.h"

static LRESULT CALLBACK Proc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_TIMER) {
    BYTE record[SHOCKMGR_RECORD_SIZE];
    DWORD returned = 0;
    HANDLE device = CreateFileA(SHOCKMGR_DEVICE_PATH, GENERIC_READ,
                                FILE_SHARE_READ | FILE_SHARE_WRITE, NULL, OPEN_EXISTING, 0, NULL);
    KillTimer(window, 1);
    DeviceIoControl(device, SHOCKMGR_READ_RECORD, NULL, 0, record, sizeof record, &returned, NULL);
    if (device != INVALID_HANDLE_VALUE) CloseHandle(device);
    return 0;
  }
  if (message == WM_DESTROY) {
    PostQuitMessage(0);
    return 0;
  }
  return DefWindowProcA(window, message, wParam, lParam);
}

int WINAPI WinMain(HINSTANCE instance, HINSTANCE previous, LPSTR commandLine, int show) {
  WNDCLASSA windowClass = {0};
  HWND window;
  MSG message;
  (void)previous;
  (void)commandLine;
  windowClass.lpfnWndProc = Proc;
  windowClass.hInstance = instance;
  windowClass.lpszClassName = "Baseline";
  RegisterClassA(&windowClass);
  window = CreateWindowA("Baseline", "baseline", WS_OVERLAPPEDWINDOW, 930, 144, 208, 109, NULL,
                         NULL, instance, NULL);
  ShowWindow(window, show);
  SetTimer(window, 1, 50, NULL);
  while (GetMessageA(&message, NULL, 0, 0) > 0) {
    DispatchMessageA(&message);
  }
  return 0;
}
