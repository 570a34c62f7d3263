// The host's stand-ins for the device and keyboard calls behave like Windows' own, so that
// no test can pass on something the real platform would refuse.
#include <array>

#include "tests/host_fixture.h"

namespace {

// Answers every request with the given bytes and byte count, and counts what it was asked.
class FixedDriver : public host::DeviceDriver {
 public:
  // The reported byte count is set apart from the fill, so a driver can claim fewer bytes than it
  // writes: FixedDriver(0xAB, 3) fills all eight and reports three.
  FixedDriver(BYTE fill, DWORD information) : fill_(fill), information_(information) {}
  host::IoStatus Control(DWORD, const BYTE*, DWORD, BYTE* output, DWORD outputSize) override {
    ++requests;
    // The whole buffer is filled whatever count is reported; otherwise a test could not tell
    // whether the host trims the reply or the driver just wrote less.
    for (DWORD i = 0; i < outputSize; ++i) {
      output[i] = fill_;
    }
    return {true, information_};
  }
  int requests = 0;

 private:
  BYTE fill_;
  DWORD information_;
};

HANDLE Open(const char* name) {
  return CreateFileA(name, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                     0, nullptr);
}

// The value already in `returned` matters on the way in too, as the host records it before the
// request runs. The last argument, a null OVERLAPPED, makes the call synchronous, so `out` and
// `returned` are final when this returns.
BOOL Request(HANDLE handle, std::array<BYTE, 8>& out, DWORD& returned) {
  return DeviceIoControl(handle, 0x1234, nullptr, 0, out.data(), out.size(), &returned, nullptr);
}

using HostOsTest = HostTest;

TEST_F(HostOsTest, OpensOnlyRegisteredDevicesThroughTheDevicePrefix) {
  host::RegisterDevice("Gadget", std::make_shared<FixedDriver>(0, 0));
  EXPECT_NE(Open("\\\\.\\Gadget"), INVALID_HANDLE_VALUE);
  EXPECT_NE(Open("\\\\.\\gADGET"), INVALID_HANDLE_VALUE) << "object names ignore case";
  EXPECT_EQ(Open("\\\\.\\Other"), INVALID_HANDLE_VALUE);
  EXPECT_EQ(Open("Gadget"), INVALID_HANDLE_VALUE);
  EXPECT_EQ(Open(""), INVALID_HANDLE_VALUE);
  // The two successful opens each hold a handle of their own, though they name the same device.
  // The call log counts all five attempts, the refused ones included.
  EXPECT_EQ(host::OpenHandleCount(), 2u);
  EXPECT_EQ(host::DeviceCallsOf<host::CreateFileCall>().size(), 5u);
}

TEST_F(HostOsTest, ClosedHandleIsInvalidAfterwards) {
  auto driver = std::make_shared<FixedDriver>(0, 8);
  host::RegisterDevice("Gadget", driver);
  HANDLE handle = Open("\\\\.\\Gadget");
  ASSERT_TRUE(CloseHandle(handle));
  std::array<BYTE, 8> out{};
  // Starting from 99 shows that a failed request still writes the count: the 0 expected below
  // can't be a leftover.
  DWORD returned = 99;
  EXPECT_FALSE(Request(handle, out, returned));
  EXPECT_EQ(returned, 0u);
  // The stale handle is refused before the driver is reached.
  EXPECT_EQ(driver->requests, 0);
  EXPECT_FALSE(CloseHandle(handle)) << "a second close of the same handle fails";
  EXPECT_EQ(host::OpenHandleCount(), 0u);
}

TEST_F(HostOsTest, HandleKeepsTheDriverItOpened) {
  auto first = std::make_shared<FixedDriver>(1, 8);
  auto second = std::make_shared<FixedDriver>(2, 8);
  host::RegisterDevice("Gadget", first);
  HANDLE handle = Open("\\\\.\\Gadget");
  // Registering the name again changes what later opens find; the handle above stays with the
  // first driver, whose fill of 1 tells it from the second's 2.
  host::RegisterDevice("Gadget", second);
  std::array<BYTE, 8> out{};
  DWORD returned = 0;
  ASSERT_TRUE(Request(handle, out, returned));
  EXPECT_EQ(out[0], 1);
  EXPECT_EQ(second->requests, 0);
  host::UnregisterDevice("Gadget");
  EXPECT_TRUE(Request(handle, out, returned)) << "an open handle outlives the name";
  EXPECT_EQ(Open("\\\\.\\Gadget"), INVALID_HANDLE_VALUE);
}

TEST_F(HostOsTest, OnlyTheReportedBytesReachTheCaller) {
  host::RegisterDevice("Gadget", std::make_shared<FixedDriver>(0xAB, 3));
  HANDLE handle = Open("\\\\.\\Gadget");
  std::array<BYTE, 8> out{};
  DWORD returned = 0;
  // The driver wrote 0xAB into all eight bytes but reported three, so the last five must still
  // hold the zeros that `out` started with.
  ASSERT_TRUE(Request(handle, out, returned));
  EXPECT_EQ(returned, 3u);
  EXPECT_EQ(out, (std::array<BYTE, 8>{0xAB, 0xAB, 0xAB, 0, 0, 0, 0, 0}));
}

TEST_F(HostOsTest, RecordsEveryCallInOrderWithItsArguments) {
  host::RegisterDevice("Gadget", std::make_shared<FixedDriver>(0, 8));
  HANDLE handle = Open("\\\\.\\Gadget");
  std::array<BYTE, 8> out{};
  // The 7 is there to be found again as BytesReturnedBefore; the request itself then overwrites
  // the variable with 8.
  DWORD returned = 7;
  Request(handle, out, returned);
  CloseHandle(handle);

  const auto& calls = host::DeviceCalls();
  ASSERT_EQ(calls.size(), 3u);
  // std::get throws if the entry holds another kind of call, so these lookups check the order of
  // the log as well as its contents.
  const auto& open = std::get<host::CreateFileCall>(calls[0]);
  EXPECT_EQ(open.FileName, "\\\\.\\Gadget");
  EXPECT_EQ(open.DesiredAccess, GENERIC_READ);
  // FILE_SHARE_READ is 1 and FILE_SHARE_WRITE is 2, which together make 3.
  EXPECT_EQ(open.ShareMode, 3u);
  EXPECT_EQ(open.CreationDisposition, OPEN_EXISTING);
  EXPECT_EQ(open.Result, handle);
  const auto& request = std::get<host::DeviceIoControlCall>(calls[1]);
  EXPECT_EQ(request.Device, handle);
  EXPECT_EQ(request.IoControlCode, 0x1234u);
  EXPECT_EQ(request.OutBuffer, out.data());
  EXPECT_EQ(request.OutBufferSize, 8u);
  EXPECT_EQ(request.BytesReturnedBefore, 7u);
  EXPECT_TRUE(request.Result);
  const auto& close = std::get<host::CloseHandleCall>(calls[2]);
  EXPECT_EQ(close.Object, handle);
  EXPECT_TRUE(close.Result);
}

TEST_F(HostOsTest, KeyEventsEnterTheInputStreamInOrder) {
  keybd_event(VK_LEFT, 0, 0, 0);
  // The extended-key flag, 1, and the key-up flag, 2, are expected below as the 3 in the second
  // event. Scan code and extra info are non-zero here so that a dropped or swapped argument shows.
  keybd_event(VK_DOWN, 0x50, KEYEVENTF_KEYUP | KEYEVENTF_EXTENDEDKEY, 42);
  EXPECT_EQ(host::KeyboardInput(),
            (std::vector<host::KeyEvent>{{VK_LEFT, 0, 0, 0}, {VK_DOWN, 0x50, 3, 42}}));
}

}  // namespace
