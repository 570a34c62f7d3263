// CreateFileA, DeviceIoControl and CloseHandle for the native Linux program: the one device
// there is, "\\.\ShockMgr", is the hdaps adapter. Like the Windows driver, it answers only the
// read request 0x733FC, with 36 bytes.
#include <strings.h>

#include "platform/linux/Hdaps.h"

namespace {

constexpr DWORD kReadRecord = 0x733FC;

// The one open handle, which is the adapter itself.
linuxos::HdapsSensor* opened = nullptr;

}  // namespace

HANDLE CreateFileA(LPCSTR lpFileName, DWORD, DWORD, LPSECURITY_ATTRIBUTES,
                   DWORD dwCreationDisposition, DWORD, HANDLE) {
  if (lpFileName == nullptr || strcasecmp(lpFileName, "\\\\.\\ShockMgr") != 0 ||
      dwCreationDisposition != OPEN_EXISTING || opened != nullptr) {
    return INVALID_HANDLE_VALUE;
  }
  auto* sensor = new linuxos::HdapsSensor(linuxos::HdapsSensor::DefaultRoot());
  if (!sensor->Open()) {
    delete sensor;
    return INVALID_HANDLE_VALUE;
  }
  opened = sensor;
  return sensor;
}

BOOL DeviceIoControl(HANDLE hDevice, DWORD dwIoControlCode, LPVOID, DWORD, LPVOID lpOutBuffer,
                     DWORD nOutBufferSize, LPDWORD lpBytesReturned, LPOVERLAPPED) {
  if (lpBytesReturned != nullptr) {
    *lpBytesReturned = 0;
  }
  if (hDevice == nullptr || hDevice != opened || dwIoControlCode != kReadRecord ||
      lpOutBuffer == nullptr || nOutBufferSize < linuxos::HdapsSensor::kRecordSize ||
      !opened->Read(static_cast<BYTE*>(lpOutBuffer))) {
    return FALSE;
  }
  if (lpBytesReturned != nullptr) {
    *lpBytesReturned = linuxos::HdapsSensor::kRecordSize;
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
