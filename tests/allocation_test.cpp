// A tick runs twenty times a second for hours: it must not touch the heap.
#include "sensor/win32/Accelerometer.h"
#include "tests/host_fixture.h"
#include "tools/HeapProbe.h"

namespace {

using AllocationTest = HostTest;

TEST_F(AllocationTest, UpdateAndWholeTicksAllocateNothing) {
  constexpr int kTicks = 1000;
  auto& driver = InstallShockMgr();
  Accelerometer sensor;
  WindowsTick tick;
  host::ReserveDeviceCalls(2 * kTicks + 2);
  host::ReserveKeyboardInput(8 * kTicks);

  const long before = HeapAllocations();
  for (int n = 0; n < kTicks; ++n) {
    driver.SetFailing(n % 7 == 3);
    driver.SetTilt((n % 5) * 20 - 40, 40 - (n % 3) * 40);
    sensor.Update();
    tick();
  }
  EXPECT_EQ(HeapAllocations() - before, 0);
  EXPECT_EQ(driver.Requests(), 2 * kTicks);
}

}  // namespace
