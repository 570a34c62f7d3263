// The slice of the Win32 API that the program uses, for hosts that lack it: the same names,
// signatures and values as <windows.h>. Device calls go to the device namespace
// (host/devices.h), key events to the keyboard input stream (host/keyboard.h), the display
// calls to the displays (host/Display.h), the foreground window and its process to the
// desktop (host/Desktop.h).
#pragma once

#include <cstdint>

using BYTE = std::uint8_t;
using WORD = std::uint16_t;
using DWORD = std::uint32_t;
using BOOL = int;
using LONG_PTR = std::intptr_t;
using ULONG_PTR = std::uintptr_t;
using HANDLE = void*;
using LPVOID = void*;
using LPCSTR = const char*;
using LPSTR = char*;
using LPDWORD = DWORD*;

struct OVERLAPPED;
using LPOVERLAPPED = OVERLAPPED*;
struct SECURITY_ATTRIBUTES;
using LPSECURITY_ATTRIBUTES = SECURITY_ATTRIBUTES*;

struct HINSTANCE__;
using HINSTANCE = HINSTANCE__*;

#define WINAPI
#ifndef TRUE  // other system headers may have them already
#define TRUE 1
#define FALSE 0
#endif
#define INVALID_HANDLE_VALUE (reinterpret_cast<HANDLE>(static_cast<LONG_PTR>(-1)))

constexpr DWORD GENERIC_READ = 0x80000000;
constexpr DWORD GENERIC_WRITE = 0x40000000;
constexpr DWORD FILE_SHARE_READ = 0x1;
constexpr DWORD FILE_SHARE_WRITE = 0x2;
constexpr DWORD OPEN_EXISTING = 3;

constexpr DWORD KEYEVENTF_EXTENDEDKEY = 0x1;
constexpr DWORD KEYEVENTF_KEYUP = 0x2;
constexpr BYTE VK_LEFT = 0x25;
constexpr BYTE VK_UP = 0x26;
constexpr BYTE VK_RIGHT = 0x27;
constexpr BYTE VK_DOWN = 0x28;

constexpr DWORD INPUT_MOUSE = 0;
constexpr DWORD MOUSEEVENTF_MOVE = 0x1;

struct MOUSEINPUT {
  std::int32_t dx;
  std::int32_t dy;
  DWORD mouseData;
  DWORD dwFlags;
  DWORD time;
  ULONG_PTR dwExtraInfo;
};

struct INPUT {
  DWORD type;
  MOUSEINPUT mi;  // a union with the keyboard's and other devices' input on Windows
};
using LPINPUT = INPUT*;
using UINT = unsigned int;

constexpr int SW_SHOWNORMAL = 1;

// The displays (host/Display.h): the monitor a window is on, its device, the device's settings.
using LONG = std::int32_t;
using WCHAR = wchar_t;
using LPCWSTR = const WCHAR*;
struct HWND__;
using HWND = HWND__*;
struct HMONITOR__;
using HMONITOR = HMONITOR__*;

struct RECT {
  LONG left, top, right, bottom;
};
struct POINTL {
  LONG x, y;
};

constexpr DWORD MONITOR_DEFAULTTONEAREST = 2;
constexpr int CCHDEVICENAME = 32;

struct MONITORINFO {
  DWORD cbSize;
  RECT rcMonitor;
  RECT rcWork;
  DWORD dwFlags;
};
using LPMONITORINFO = MONITORINFO*;
struct MONITORINFOEXW : MONITORINFO {
  WCHAR szDevice[CCHDEVICENAME];
};

constexpr DWORD ENUM_CURRENT_SETTINGS = static_cast<DWORD>(-1);
constexpr DWORD DM_DISPLAYORIENTATION = 0x80;
constexpr DWORD DMDO_DEFAULT = 0;
constexpr DWORD DMDO_90 = 1;
constexpr DWORD DMDO_180 = 2;
constexpr DWORD DMDO_270 = 3;

// The display's part of the settings, where the printer's fields share the union on Windows.
struct DEVMODEW {
  WCHAR dmDeviceName[CCHDEVICENAME];
  WORD dmSpecVersion;
  WORD dmDriverVersion;
  WORD dmSize;
  WORD dmDriverExtra;
  DWORD dmFields;
  POINTL dmPosition;
  DWORD dmDisplayOrientation;
  DWORD dmDisplayFixedOutput;
  DWORD dmPelsWidth;
  DWORD dmPelsHeight;
};

HMONITOR MonitorFromWindow(HWND hwnd, DWORD dwFlags);

// The windows of the desktop and their processes (host/Desktop.h).
using LPWSTR = WCHAR*;
using PDWORD = DWORD*;
constexpr DWORD PROCESS_QUERY_LIMITED_INFORMATION = 0x1000;
HWND GetForegroundWindow();
int GetClassNameW(HWND hWnd, LPWSTR lpClassName, int nMaxCount);
DWORD GetWindowThreadProcessId(HWND hWnd, LPDWORD lpdwProcessId);
DWORD GetCurrentProcessId();
HANDLE OpenProcess(DWORD dwDesiredAccess, BOOL bInheritHandle, DWORD dwProcessId);
BOOL QueryFullProcessImageNameW(HANDLE hProcess, DWORD dwFlags, LPWSTR lpExeName, PDWORD lpdwSize);
BOOL GetMonitorInfoW(HMONITOR hMonitor, LPMONITORINFO lpmi);
BOOL EnumDisplaySettingsExW(LPCWSTR lpszDeviceName, DWORD iModeNum, DEVMODEW* lpDevMode,
                            DWORD dwFlags);

HANDLE CreateFileA(LPCSTR lpFileName, DWORD dwDesiredAccess, DWORD dwShareMode,
                   LPSECURITY_ATTRIBUTES lpSecurityAttributes, DWORD dwCreationDisposition,
                   DWORD dwFlagsAndAttributes, HANDLE hTemplateFile);
BOOL DeviceIoControl(HANDLE hDevice, DWORD dwIoControlCode, LPVOID lpInBuffer, DWORD nInBufferSize,
                     LPVOID lpOutBuffer, DWORD nOutBufferSize, LPDWORD lpBytesReturned,
                     LPOVERLAPPED lpOverlapped);
BOOL CloseHandle(HANDLE hObject);
void keybd_event(BYTE bVk, BYTE bScan, DWORD dwFlags, ULONG_PTR dwExtraInfo);
UINT SendInput(UINT cInputs, LPINPUT pInputs, int cbSize);

// The program's entry, as on Windows.
int WINAPI WinMain(HINSTANCE hInstance, HINSTANCE hPrevInstance, LPSTR lpCmdLine, int nShowCmd);
