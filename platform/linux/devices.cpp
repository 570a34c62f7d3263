// CreateFileA, DeviceIoControl and CloseHandle for the native Linux program, which has no
// notebook driver: they answer as a Windows machine without it does. The open fails, so the
// accelerometer steers with the system's accelerometer (linux/sensors/) instead, and a request
// or a close of a handle that was never opened fails too.
#include "platform/os.h"

HANDLE CreateFileA(LPCSTR, DWORD, DWORD, LPSECURITY_ATTRIBUTES, DWORD, DWORD, HANDLE) {
  return INVALID_HANDLE_VALUE;
}

BOOL DeviceIoControl(HANDLE, DWORD, LPVOID, DWORD, LPVOID, DWORD, LPDWORD lpBytesReturned,
                     LPOVERLAPPED) {
  if (lpBytesReturned != nullptr) {
    *lpBytesReturned = 0;
  }
  return FALSE;
}

BOOL CloseHandle(HANDLE) {
  return FALSE;
}
