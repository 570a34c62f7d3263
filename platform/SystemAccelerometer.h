// The system's own accelerometer, which steers where the notebook's device is absent. Each
// platform has its own: Windows' Sensor API (sensor/SensorApiAccelerometer, over the test's
// stand-in on the host), and on Linux hdaps, then IIO (linux/sensors/). Null where the machine
// has none.
#pragma once

#include <memory>

#include "sensor/TiltSource.h"

std::unique_ptr<TiltSource> OpenSystemAccelerometer();
