// A tick runs twenty times a second for hours: it must not touch the heap.
#include "sensor/Accelerometer.h"
#include "steering/Steering.h"
#include "tests/host_fixture.h"
#include "tools/HeapProbe.h"

namespace {

using AllocationTest = HostTest;

TEST_F(AllocationTest, UpdateAndWholeTicksAllocateNothing) {
  constexpr int kTicks = 1000;
  auto& driver = InstallShockMgr();
  Accelerometer sensor;
  host::ReserveDeviceCalls(2 * kTicks);
  host::ReserveKeyboardInput(8 * kTicks);

  const long before = HeapAllocations();
  for (int tick = 0; tick < kTicks; ++tick) {
    driver.SetFailing(tick % 7 == 3);
    driver.SetTilt((tick % 5) * 20 - 40, 40 - (tick % 3) * 40);
    sensor.Update();
    SteeringTick(sensor);
  }
  EXPECT_EQ(HeapAllocations() - before, 0);
  EXPECT_EQ(driver.Requests(), 2 * kTicks);
}

}  // namespace
