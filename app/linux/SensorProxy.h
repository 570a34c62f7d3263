// GNOME's sensor service, iio-sensor-proxy, on the system bus: it takes a sensor hub's buffer
// for its whole run, so the program asks whether it runs before it takes one, and gives the
// buffer up when it starts.
#pragma once

#include <functional>

// Whether it is on the system bus now: asked with a 100 ms bound, since the choice of a sensor
// waits for the answer; false where there is no system bus or it does not answer in time.
bool SensorProxyOnBus();

// Calls `started` on the event loop whenever it comes onto the bus; the watch ends when the
// returned id is given to UnwatchSensorProxy.
unsigned WatchSensorProxy(std::function<void()> started);
void UnwatchSensorProxy(unsigned watch);
