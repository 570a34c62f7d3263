/*
 * Routes device opens, control requests and closes to registered driver objects, and records them
 * with their arguments and results. CreateFileA looks a name up and ties a new handle to its
 * driver; DeviceIoControl finds the driver by that handle and runs it on a buffer of its own;
 * CloseHandle drops the tie. Devices, handles and records share one static state without a lock,
 * so callers on several threads must take turns.
 */
#include "platform/host/Devices.h"
#include "platform/host/Desktop.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string_view>

namespace host {
namespace {

// Object names are case-insensitive, as in the Windows object manager.
struct CaseInsensitiveLess {
  // The casts matter: tolower is undefined for a negative char, which a byte above 127 can be.
  bool operator()(const std::string& a, const std::string& b) const {
    return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
      return std::tolower(static_cast<unsigned char>(x)) <
             std::tolower(static_cast<unsigned char>(y));
    });
  }
};

struct Namespace {
  std::map<std::string, std::shared_ptr<DeviceDriver>, CaseInsensitiveLess> Devices;
  // Shares ownership with Devices, so a driver lives on while a handle is open, even after its
  // name is unregistered or given to another.
  std::map<HANDLE, std::shared_ptr<DeviceDriver>> Handles;
  std::vector<DeviceCall> Calls;
  LONG_PTR NextHandle = 0x40;
};

Namespace& State() {
  static Namespace state;
  return state;
}

constexpr std::string_view kDevicePrefix = "\\\\.\\";

// The largest reply a request can carry; more than any device here needs.
constexpr DWORD kMaxBuffer = 4096;

}  // namespace

void RegisterDevice(const std::string& name, std::shared_ptr<DeviceDriver> driver) {
  State().Devices[name] = std::move(driver);
}

void UnregisterDevice(const std::string& name) {
  State().Devices.erase(name);
}

const std::vector<DeviceCall>& DeviceCalls() {
  return State().Calls;
}

std::size_t OpenHandleCount() {
  return State().Handles.size();
}

void ResetDevices() {
  // Numbering starts again at 0x40 as well, so a handle kept from before the reset can equal a new
  // one.
  State() = Namespace{};
}

void ClearDeviceCalls() {
  State().Calls.clear();
}

void ReserveDeviceCalls(std::size_t calls) {
  // Counted on top of the records already there: with 10 made, asking for 5 reserves 15.
  State().Calls.reserve(State().Calls.size() + calls);
}

}  // namespace host

using host::State;

HANDLE CreateFileA(LPCSTR lpFileName, DWORD dwDesiredAccess, DWORD dwShareMode,
                   LPSECURITY_ATTRIBUTES lpSecurityAttributes, DWORD dwCreationDisposition,
                   DWORD dwFlagsAndAttributes, HANDLE hTemplateFile) {
  HANDLE result = INVALID_HANDLE_VALUE;
  // A null name is treated as empty: the open fails, but is still recorded.
  const std::string_view name = lpFileName != nullptr ? lpFileName : "";
  if (name.substr(0, host::kDevicePrefix.size()) == host::kDevicePrefix &&
      dwCreationDisposition == OPEN_EXISTING) {
    auto device = State().Devices.find(std::string(name.substr(host::kDevicePrefix.size())));
    if (device != State().Devices.end()) {
      result = reinterpret_cast<HANDLE>(State().NextHandle);
      // Handles run 0x40, 0x44, 0x48 and so on; a closed one's number is not used again before a
      // reset.
      State().NextHandle += 4;
      State().Handles.emplace(result, device->second);
    }
  }
  State().Calls.push_back(host::CreateFileCall{std::string(name), dwDesiredAccess, dwShareMode,
                                               lpSecurityAttributes, dwCreationDisposition,
                                               dwFlagsAndAttributes, hTemplateFile, result});
  return result;
}

BOOL DeviceIoControl(HANDLE hDevice, DWORD dwIoControlCode, LPVOID lpInBuffer, DWORD nInBufferSize,
                     LPVOID lpOutBuffer, DWORD nOutBufferSize, LPDWORD lpBytesReturned,
                     LPOVERLAPPED lpOverlapped) {
  if (lpBytesReturned == nullptr && lpOverlapped == nullptr) {
    // Windows writes the count without looking: the caller would crash there.
    std::fprintf(stderr, "DeviceIoControl: no byte count for a synchronous request\n");
    std::abort();
  }
  // Built before the request runs, because the caller's byte count is overwritten below. The
  // result stays FALSE unless the driver reports success.
  host::DeviceIoControlCall call{hDevice,         dwIoControlCode,
                                 lpInBuffer,      nInBufferSize,
                                 lpOutBuffer,     nOutBufferSize,
                                 lpBytesReturned, lpBytesReturned != nullptr ? *lpBytesReturned : 0,
                                 lpOverlapped,    FALSE};
  DWORD returned = 0;
  auto handle = State().Handles.find(hDevice);
  // An unknown handle or an oversized buffer never reaches the driver; the request fails with a
  // count of 0.
  if (handle != State().Handles.end() && nInBufferSize <= host::kMaxBuffer &&
      nOutBufferSize <= host::kMaxBuffer) {
    // Buffered transfer: the driver works on a system copy, and only what it reports as
    // written goes back to the caller.
    std::array<BYTE, host::kMaxBuffer> system;
    // The array starts uninitialized. Clearing the larger size, 16 bytes for 8 in and 16 out,
    // means that output the driver claims but did not write reads as zeros.
    std::memset(system.data(), 0, std::max(nInBufferSize, nOutBufferSize));
    if (lpInBuffer != nullptr) {
      std::memcpy(system.data(), lpInBuffer, nInBufferSize);
    }
    // Input and output are the same memory, so a driver must read what it needs from the input
    // before it writes its reply.
    const host::IoStatus status = handle->second->Control(
        dwIoControlCode, system.data(), nInBufferSize, system.data(), nOutBufferSize);
    if (status.Success) {
      // Capped so that a driver's claim cannot overrun the caller's buffer: 32 claimed for a
      // 16-byte buffer copies and reports 16.
      returned = std::min(status.Information, nOutBufferSize);
      if (lpOutBuffer != nullptr) {
        std::memcpy(lpOutBuffer, system.data(), returned);
      }
      call.Result = TRUE;
    }
  }
  if (lpBytesReturned != nullptr) {
    *lpBytesReturned = returned;
  }
  State().Calls.push_back(call);
  return call.Result;
}

BOOL CloseHandle(HANDLE hObject) {
  // Process handles come first; a close that succeeds there is recorded with the desktop's calls
  // and not among the device calls.
  if (host::CloseProcess(hObject)) {
    return TRUE;
  }
  // INVALID_HANDLE_VALUE is also the current process's pseudo-handle: closing it succeeds
  // and closes nothing.
  const BOOL result =
      (State().Handles.erase(hObject) == 1 || hObject == INVALID_HANDLE_VALUE) ? TRUE : FALSE;
  State().Calls.push_back(host::CloseHandleCall{hObject, result});
  return result;
}
