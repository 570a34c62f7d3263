// The accelerometer: exactly what it asks of the system, how it decodes a record, and how
// it stays silent when the device is missing or misbehaves.
#include "sensor/win32/Accelerometer.h"

#include <array>
#include <memory>

#include "tests/host_fixture.h"

namespace {

using AccelerometerTest = HostTest;

// The inner scope runs the sensor's destructor before the calls are examined, so the close is in
// the list too. The index given to each std::get checks the order as well, since it throws when
// that call is of another kind.
TEST_F(AccelerometerTest, OpensReadsAndClosesWithExactArguments) {
  InstallShockMgr().SetTilt(0, 0);
  {
    Accelerometer sensor;
    sensor.Update();
    sensor.Update();
  }
  const auto& calls = host::DeviceCalls();
  ASSERT_EQ(calls.size(), 4u);

  const auto& open = std::get<host::CreateFileCall>(calls[0]);
  EXPECT_EQ(open.FileName, "\\\\.\\ShockMgr");
  // Four characters of device prefix and the eight of ShockMgr, once the literal's doubled
  // backslashes are single ones.
  EXPECT_EQ(open.FileName.size(), 12u);
  EXPECT_EQ(open.DesiredAccess, GENERIC_READ);
  EXPECT_EQ(open.ShareMode, FILE_SHARE_READ | FILE_SHARE_WRITE);
  EXPECT_EQ(open.SecurityAttributes, nullptr);
  EXPECT_EQ(open.CreationDisposition, OPEN_EXISTING);
  EXPECT_EQ(open.FlagsAndAttributes, 0u);
  EXPECT_EQ(open.TemplateFile, nullptr);
  ASSERT_NE(open.Result, INVALID_HANDLE_VALUE);

  const auto first = std::get<host::DeviceIoControlCall>(calls[1]);
  const auto second = std::get<host::DeviceIoControlCall>(calls[2]);
  for (const auto& read : {first, second}) {
    EXPECT_EQ(read.Device, open.Result);
    EXPECT_EQ(read.IoControlCode, 0x733FCu);
    EXPECT_EQ(read.InBuffer, nullptr);
    EXPECT_EQ(read.InBufferSize, 0u);
    EXPECT_NE(read.OutBuffer, nullptr);
    EXPECT_EQ(read.OutBufferSize, 36u);
    EXPECT_NE(read.BytesReturned, nullptr);
    // The count is cleared before each request. Otherwise the second read would start with the
    // first one's length, and a reply that set none could pass for a full one.
    EXPECT_EQ(read.BytesReturnedBefore, 0u);
    EXPECT_EQ(read.Overlapped, nullptr);
  }
  EXPECT_EQ(second.OutBuffer, first.OutBuffer) << "every read reuses the same record";

  const auto& close = std::get<host::CloseHandleCall>(calls[3]);
  EXPECT_EQ(close.Object, open.Result);
  EXPECT_EQ(host::OpenHandleCount(), 0u);
}

TEST_F(AccelerometerTest, StartsAtRestBeforeAnyRead) {
  InstallShockMgr().SetTilt(100, -100);
  Accelerometer sensor;
  EXPECT_EQ(sensor.VerticalTilt, 0);
  EXPECT_EQ(sensor.HorizontalTilt, 0);
}

// A pair of raw 16-bit readings and the tilts expected of them. The tilts are 32-bit because the
// difference can leave the 16-bit range: -32768 - 640 is -33408.
struct Decoding {
  std::int16_t Offset4;
  std::int16_t Offset6;
  std::int32_t Vertical;
  std::int32_t Horizontal;
};

TEST_F(AccelerometerTest, DecodesSignedReadingsRelativeToRest) {
  const Decoding cases[] = {
      {640, 640, 0, 0},
      {660, 661, 20, 21},
      {619, 620, -21, -20},
      {-1, 0, -641, -640},  // 0xFF 0xFF is -1, not 65535
      {32767, -32768, 32127, -33408},
      {-32768, 32767, -33408, 32127},
      {700, 500, 60, -140},  // offset 4 is vertical, offset 6 horizontal
  };
  auto& driver = InstallShockMgr();
  Accelerometer sensor;
  for (const Decoding& c : cases) {
    driver.SetReadings(c.Offset4, c.Offset6);
    sensor.Update();
    EXPECT_EQ(sensor.VerticalTilt, c.Vertical) << "readings " << c.Offset4 << ", " << c.Offset6;
    EXPECT_EQ(sensor.HorizontalTilt, c.Horizontal) << "readings " << c.Offset4 << ", " << c.Offset6;
  }
}

// The other bytes are 0xFF so that a reading taken at a wrong offset or width shows up. Readings
// are stored low byte first: 0x94, 0x02 is 0x0294 = 660, 20 above the rest of 640.
TEST_F(AccelerometerTest, BytesOutsideTheReadingsChangeNothing) {
  std::array<BYTE, 36> record{};
  record.fill(0xFF);
  record[4] = 0x94;  // 660
  record[5] = 0x02;
  record[6] = 0x6B;  // 619
  record[7] = 0x02;
  auto& driver = InstallShockMgr();
  driver.SetRecord(record);
  Accelerometer sensor;
  sensor.Update();
  EXPECT_EQ(sensor.VerticalTilt, 20);
  EXPECT_EQ(sensor.HorizontalTilt, -21);
}

TEST_F(AccelerometerTest, FailedOrShortReadKeepsTheLastGoodValues) {
  auto& driver = InstallShockMgr();
  Accelerometer sensor;
  driver.SetTilt(30, -40);
  sensor.Update();

  driver.SetTilt(-300, 400);
  driver.SetFailing(true);
  sensor.Update();
  EXPECT_EQ(sensor.VerticalTilt, 30);
  EXPECT_EQ(sensor.HorizontalTilt, -40);

  driver.SetFailing(false);
  // The second reading ends at byte 7, so a reply needs 8 bytes. With 6 the vertical reading is
  // complete, yet it is not taken alone: both tilts change together or not at all.
  for (DWORD length : {0u, 4u, 6u, 7u}) {
    driver.SetReplyLength(length);
    sensor.Update();
    EXPECT_EQ(sensor.VerticalTilt, 30) << "reply of " << length << " bytes";
    EXPECT_EQ(sensor.HorizontalTilt, -40) << "reply of " << length << " bytes";
  }

  driver.SetReplyLength(8);
  sensor.Update();
  EXPECT_EQ(sensor.VerticalTilt, -300);
  EXPECT_EQ(sensor.HorizontalTilt, 400);
  // One good read, one failing, four short and the last of 8 bytes.
  EXPECT_EQ(driver.Requests(), 7) << "one request per Update, never retried";
}

TEST_F(AccelerometerTest, LevelMakesTheNextGoodReadingTheRest) {
  auto& driver = InstallShockMgr();
  Accelerometer sensor;
  driver.SetTilt(30, -40);
  sensor.Update();
  sensor.Level();
  EXPECT_EQ(sensor.VerticalTilt, 30) << "nothing changes before a reading";
  // The pending level has to outlast a failed and a short read; if either used it up, the good
  // reading below would still be measured from 640 and give 60 and -140.
  driver.SetFailing(true);
  sensor.Update();
  driver.SetFailing(false);
  driver.SetReplyLength(7);
  sensor.Update();
  EXPECT_EQ(sensor.VerticalTilt, 30) << "failed and short reads are no rest";
  driver.SetReplyLength(8);
  driver.SetReadings(700, 500);
  sensor.Update();
  EXPECT_EQ(sensor.VerticalTilt, 0) << "700 and 500 replace the rest of 640";
  EXPECT_EQ(sensor.HorizontalTilt, 0);
  // Measured from the new rest, 700 and 500: 730 - 700 = 30, 470 - 500 = -30, and the old rest of
  // 640 is now -60 and 140.
  const struct {
    std::int16_t Vertical, Horizontal;
    std::int32_t VerticalTilt, HorizontalTilt;
  } cases[] = {{730, 470, 30, -30}, {640, 640, -60, 140}, {-32768, 32767, -33468, 32267}};
  for (const auto& c : cases) {
    driver.SetReadings(c.Vertical, c.Horizontal);
    sensor.Update();
    EXPECT_EQ(sensor.VerticalTilt, c.VerticalTilt) << c.Vertical;
    EXPECT_EQ(sensor.HorizontalTilt, c.HorizontalTilt) << c.Horizontal;
  }
  sensor.Level();
  driver.SetReadings(640, 640);
  sensor.Update();
  // SetTilt counts from 640 whatever the sensor's rest is, so 25 comes back only if the rest is
  // 640 again.
  driver.SetTilt(25, 0);
  sensor.Update();
  EXPECT_EQ(sensor.VerticalTilt, 25) << "back to a rest of 640 by a level taken there";
}

TEST_F(AccelerometerTest, WithoutADeviceEveryReadFailsSilentlyAndNothingIsClosed) {
  {
    Accelerometer sensor;
    // A failed open does not stop the requests: each Update still issues one on the invalid
    // handle, hence one open and three requests below.
    for (int i = 0; i < 3; ++i) {
      sensor.Update();
      EXPECT_EQ(sensor.VerticalTilt, 0);
      EXPECT_EQ(sensor.HorizontalTilt, 0);
    }
  }
  EXPECT_EQ(host::DeviceCallsOf<host::CreateFileCall>().size(), 1u);
  EXPECT_EQ(host::DeviceCallsOf<host::DeviceIoControlCall>().size(), 3u);
  EXPECT_TRUE(host::DeviceCallsOf<host::CloseHandleCall>().empty())
      << "INVALID_HANDLE_VALUE is the process's own pseudo-handle";
}

// The sensor is built before the driver is installed, so its single attempt to open fails in the
// constructor. An attempt made in Update would find the driver and raise Requests above 0.
TEST_F(AccelerometerTest, DeviceThatAppearsLaterIsNeverOpened) {
  Accelerometer sensor;
  auto& driver = InstallShockMgr();
  driver.SetTilt(100, 100);
  sensor.Update();
  sensor.Update();
  EXPECT_EQ(driver.Requests(), 0);
  EXPECT_EQ(sensor.VerticalTilt, 0);
  EXPECT_EQ(host::DeviceCallsOf<host::CreateFileCall>().size(), 1u);
}

}  // namespace
