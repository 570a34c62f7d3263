// CreateFileA, DeviceIoControl and CloseHandle for the native Linux program: the one device
// there is, "\\.\ShockMgr", is the chosen sensor (hdaps or IIO). Like the Windows driver, it
// answers only the read request 0x733FC, with 36 bytes.
#include <strings.h>

#include "platform/linux/Sensors.h"
#include "sensor/ShockMgr.h"

namespace {

// The one open handle, which is the sensor itself.
linuxos::TiltSource* opened = nullptr;

}  // namespace

HANDLE CreateFileA(LPCSTR lpFileName, DWORD, DWORD, LPSECURITY_ATTRIBUTES,
                   DWORD dwCreationDisposition, DWORD, HANDLE) {
  if (lpFileName == nullptr || strcasecmp(lpFileName, shockmgr::kDevicePath) != 0 ||
      dwCreationDisposition != OPEN_EXISTING || opened != nullptr) {
    return INVALID_HANDLE_VALUE;
  }
  std::unique_ptr<linuxos::TiltSource> sensor = linuxos::OpenSensor(linuxos::ChosenSensorOptions());
  if (!sensor) {
    return INVALID_HANDLE_VALUE;
  }
  opened = sensor.release();
  return opened;
}

BOOL DeviceIoControl(HANDLE hDevice, DWORD dwIoControlCode, LPVOID, DWORD, LPVOID lpOutBuffer,
                     DWORD nOutBufferSize, LPDWORD lpBytesReturned, LPOVERLAPPED) {
  if (lpBytesReturned != nullptr) {
    *lpBytesReturned = 0;
  }
  if (hDevice == nullptr || hDevice != opened || dwIoControlCode != shockmgr::kReadRecord ||
      lpOutBuffer == nullptr || nOutBufferSize < shockmgr::kRecordSize ||
      !opened->Read(static_cast<BYTE*>(lpOutBuffer))) {
    return FALSE;
  }
  if (lpBytesReturned != nullptr) {
    *lpBytesReturned = shockmgr::kRecordSize;
  }
  return TRUE;
}

BOOL CloseHandle(HANDLE hObject) {
  if (hObject == nullptr || hObject != opened) {
    return hObject == INVALID_HANDLE_VALUE ? TRUE : FALSE;
  }
  delete opened;
  opened = nullptr;
  return TRUE;
}
