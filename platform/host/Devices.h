// The device namespace behind the host's CreateFileA, DeviceIoControl and CloseHandle.
// A driver object is registered under a device name; "\\.\NAME" opens it. Every call is
// recorded with its arguments, in order, so that tests can check exactly what was asked.
#pragma once

#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "platform/os.h"

namespace host {

// A driver's answer to one device-control request. As with buffered requests on Windows,
// only the first `Information` bytes of what the driver wrote reach the caller's buffer.
struct IoStatus {
  bool Success;
  DWORD Information;
};

class DeviceDriver {
 public:
  virtual ~DeviceDriver() = default;
  virtual IoStatus Control(DWORD code, const BYTE* input, DWORD inputSize, BYTE* output,
                           DWORD outputSize) = 0;
};

// Makes `driver` reachable as "\\.\name" for opens from now on. Handles opened earlier keep
// the driver they opened; a name registered again serves new opens only.
void RegisterDevice(const std::string& name, std::shared_ptr<DeviceDriver> driver);
void UnregisterDevice(const std::string& name);

struct CreateFileCall {
  std::string FileName;
  DWORD DesiredAccess;
  DWORD ShareMode;
  LPSECURITY_ATTRIBUTES SecurityAttributes;
  DWORD CreationDisposition;
  DWORD FlagsAndAttributes;
  HANDLE TemplateFile;
  HANDLE Result;
};

struct DeviceIoControlCall {
  HANDLE Device;
  DWORD IoControlCode;
  LPVOID InBuffer;
  DWORD InBufferSize;
  LPVOID OutBuffer;
  DWORD OutBufferSize;
  LPDWORD BytesReturned;
  DWORD BytesReturnedBefore;  // what the caller had put in *BytesReturned
  LPOVERLAPPED Overlapped;
  BOOL Result;
};

struct CloseHandleCall {
  HANDLE Object;
  BOOL Result;
};

using DeviceCall = std::variant<CreateFileCall, DeviceIoControlCall, CloseHandleCall>;

// Every call since the last ResetDevices, in the order made.
const std::vector<DeviceCall>& DeviceCalls();

// The recorded calls of one kind, in order.
template <class Call>
std::vector<Call> DeviceCallsOf() {
  std::vector<Call> calls;
  for (const DeviceCall& call : DeviceCalls()) {
    if (const Call* match = std::get_if<Call>(&call)) {
      calls.push_back(*match);
    }
  }
  return calls;
}

// Handles that are open now.
std::size_t OpenHandleCount();

// Forgets devices, handles and recorded calls.
void ResetDevices();

// Forgets the recorded calls only.
void ClearDeviceCalls();

// Makes room for `calls` records so that recording itself does not allocate.
void ReserveDeviceCalls(std::size_t calls);

}  // namespace host
