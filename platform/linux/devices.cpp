// CreateFileA, DeviceIoControl and CloseHandle for the native Linux program: the one device
// there is, "\\.\ShockMgr", is the hdaps adapter. Like the Windows driver, it answers only the
// read request 0x733FC, with 36 bytes.
#include <strings.h>

#include "platform/linux/Hdaps.h"

namespace {

constexpr DWORD kReadRecord = 0x733FC;

// The handle is the adapter itself.
linuxos::HdapsSensor* open = nullptr;

}  // namespace

HANDLE CreateFileA(LPCSTR lpFileName, DWORD, DWORD, LPSECURITY_ATTRIBUTES,
                   DWORD dwCreationDisposition, DWORD, HANDLE) {
  if (lpFileName == nullptr || strcasecmp(lpFileName, "\\\\.\\ShockMgr") != 0 ||
      dwCreationDisposition != OPEN_EXISTING || open != nullptr) {
    return INVALID_HANDLE_VALUE;
  }
  auto* sensor = new linuxos::HdapsSensor(linuxos::HdapsSensor::DefaultRoot());
  if (!sensor->Open()) {
    delete sensor;
    return INVALID_HANDLE_VALUE;
  }
  open = sensor;
  return sensor;
}

BOOL DeviceIoControl(HANDLE hDevice, DWORD dwIoControlCode, LPVOID, DWORD, LPVOID lpOutBuffer,
                     DWORD nOutBufferSize, LPDWORD lpBytesReturned, LPOVERLAPPED) {
  if (lpBytesReturned != nullptr) {
    *lpBytesReturned = 0;
  }
  if (hDevice == nullptr || hDevice != open || dwIoControlCode != kReadRecord ||
      lpOutBuffer == nullptr || nOutBufferSize < linuxos::HdapsSensor::kRecordSize ||
      !open->Read(static_cast<BYTE*>(lpOutBuffer))) {
    return FALSE;
  }
  if (lpBytesReturned != nullptr) {
    *lpBytesReturned = linuxos::HdapsSensor::kRecordSize;
  }
  return TRUE;
}

BOOL CloseHandle(HANDLE hObject) {
  if (hObject == nullptr || hObject != open) {
    return hObject == INVALID_HANDLE_VALUE ? TRUE : FALSE;
  }
  delete open;
  open = nullptr;
  return TRUE;
}
