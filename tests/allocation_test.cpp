// A tick runs twenty times a second for hours: it must not touch the heap.
#include <cstdlib>
#include <new>

#include "sensor/Accelerometer.h"
#include "steering/Steering.h"
#include "tests/host_fixture.h"

namespace {
long allocations = 0;
}  // namespace

void* operator new(std::size_t size) {
  ++allocations;
  if (void* p = std::malloc(size == 0 ? 1 : size)) {
    return p;
  }
  throw std::bad_alloc();
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  ++allocations;
  return std::malloc(size == 0 ? 1 : size);
}
void operator delete(void* p) noexcept {
  std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
  std::free(p);
}

namespace {

using AllocationTest = HostTest;

TEST_F(AllocationTest, UpdateAndWholeTicksAllocateNothing) {
  constexpr int kTicks = 1000;
  auto& driver = InstallShockMgr();
  Accelerometer sensor;
  host::ReserveDeviceCalls(2 * kTicks);
  host::ReserveKeyboardInput(8 * kTicks);

  const long before = allocations;
  for (int tick = 0; tick < kTicks; ++tick) {
    driver.SetFailing(tick % 7 == 3);
    driver.SetTilt((tick % 5) * 20 - 40, 40 - (tick % 3) * 40);
    sensor.Update();
    SteeringTick(sensor);
  }
  EXPECT_EQ(allocations - before, 0);
  EXPECT_EQ(driver.Requests(), 2 * kTicks);
}

}  // namespace
