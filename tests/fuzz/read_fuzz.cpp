// Any reply a driver can give (status, reported length, the 36 bytes), then a tick: the tilt
// changes exactly on a good reply of 8 bytes or more, and the tick sends two to four events.
#include <array>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "output/Keys.h"
#include "output/win32/KeybdEvent.h"
#include "platform/host/Devices.h"
#include "platform/host/Keyboard.h"
#include "sensor/win32/NotebookTilt.h"
#include "tools/SimulatedShockMgr.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2 + SimulatedShockMgr::kRecordSize) {
    return 0;
  }
  host::ResetDevices();
  host::ClearKeyboardInput();
  auto driver = std::make_shared<SimulatedShockMgr>();
  host::RegisterDevice("ShockMgr", driver);
  NotebookTilt sensor(std::chrono::milliseconds(50));
  KeyOutput<KeybdEventSink> keys(Steering{});
  Tilt tilt;
  driver->SetTilt(123, -45);
  sensor.Read(tilt);

  const bool fails = (data[0] & 1) != 0;
  const DWORD length = data[1];
  std::array<BYTE, SimulatedShockMgr::kRecordSize> record;
  std::memcpy(record.data(), data + 2, record.size());
  driver->SetFailing(fails);
  driver->SetReplyLength(length);
  driver->SetRecord(record);
  sensor.Read(tilt);
  keys.Steer(tilt);

  std::int32_t vertical = 123;
  std::int32_t horizontal = -45;
  if (!fails && length >= 8) {
    vertical = static_cast<std::int16_t>(record[4] | record[5] << 8) - 640;
    horizontal = static_cast<std::int16_t>(record[6] | record[7] << 8) - 640;
  }
  const std::size_t events = host::KeyboardInput().size();
  if (tilt.Vertical != vertical || tilt.Horizontal != horizontal || events < 2 || events > 4) {
    std::abort();
  }
  return 0;
}
