/* The floor of tiltkeys.exe's tick under Wine: the barest Win32 program that does a tick's
 * unavoidable work. A window of the same size, a 50 ms timer, and on each tick one read
 * request to the accelerometer's device, opened once, then the same two to four keybd_event
 * calls that tiltkeys makes for that tilt. No class library, no form description, no controls.
 * Built and measured by wine_rhythm.sh. */
#include <windows.h>

#include "sensor/win32/ShockMgr.h"

static HANDLE device = INVALID_HANDLE_VALUE;
static BYTE record[SHOCKMGR_RECORD_SIZE];
static int horizontal, vertical;

static int Reading(int offset) {
  return (short)(record[offset] | record[offset + 1] << 8) - SHOCKMGR_REST_READING;
}

static void Axis(int tilt, BYTE positive, BYTE negative) {
  if (tilt > 20) {
    keybd_event(positive, 0, 0, 0);
  } else if (tilt < -20) {
    keybd_event(negative, 0, 0, 0);
  } else {
    keybd_event(positive, 0, KEYEVENTF_KEYUP, 0);
    keybd_event(negative, 0, KEYEVENTF_KEYUP, 0);
  }
}

static LRESULT CALLBACK Proc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_TIMER) {
    DWORD returned = 0;
    if (DeviceIoControl(device, SHOCKMGR_READ_RECORD, NULL, 0, record, sizeof record, &returned,
                        NULL) &&
        returned >= 8) {
      vertical = Reading(SHOCKMGR_VERTICAL_OFFSET);
      horizontal = Reading(SHOCKMGR_HORIZONTAL_OFFSET);
    }
    Axis(horizontal, VK_LEFT, VK_RIGHT);
    Axis(vertical, VK_UP, VK_DOWN);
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
  device = CreateFileA(SHOCKMGR_DEVICE_PATH, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                       NULL, OPEN_EXISTING, 0, NULL);
  windowClass.lpfnWndProc = Proc;
  windowClass.hInstance = instance;
  windowClass.lpszClassName = "TickFloor";
  RegisterClassA(&windowClass);
  window = CreateWindowA("TickFloor", "tick floor", WS_OVERLAPPEDWINDOW, 930, 144, 208, 109, NULL,
                         NULL, instance, NULL);
  ShowWindow(window, show);
  SetTimer(window, 1, 50, NULL);
  while (GetMessageA(&message, NULL, 0, 0) > 0) {
    DispatchMessageA(&message);
  }
  if (device != INVALID_HANDLE_VALUE) CloseHandle(device);
  return 0;
}
