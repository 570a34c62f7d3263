/*
 * Wraps a TiltSource in a GSource on GLib's default context. PutOnLoop makes the source with a
 * Watch behind it; prepare and check then decide from the deadline and the descriptor when
 * Dispatch runs. The release it returns shares that Watch with the dispatch function, because it
 * may be called from inside Dispatch.
 */
#include "app/linux/SensorLoop.h"

#include <glib.h>

#include <chrono>
#include <memory>
#include <utility>

#include "app/linux/SensorProxy.h"

namespace {

using Clock = TiltSource::Clock;

struct Watch {
  TiltSource* Sensor = nullptr;
  gpointer Tag = nullptr;
  unsigned Proxy = 0;
  bool Dispatching = false;
  std::unique_ptr<TiltSource> Released;  // taken back during its dispatch, freed after it
};

// GLib allocates this and hands it back as a GSource pointer, so Base must stay first. The memory
// is zeroed but no constructor runs, hence a plain pointer to the Watch.
struct LoopSource {
  GSource Base;
  Watch* Of;
};

Watch& Of(GSource* source) {
  return *reinterpret_cast<LoopSource*>(source)->Of;
}

bool Due(const Watch& watch) {
  return watch.Sensor->Deadline() <= Clock::now();
}

GSourceFuncs kFunctions = {
    // prepare: how long the loop may wait, to the millisecond after the deadline
    [](GSource* source, gint* timeout) -> gboolean {
      const Clock::time_point deadline = Of(source).Sensor->Deadline();
      *timeout = -1;
      if (deadline == Clock::time_point::max()) {
        return FALSE;
      }
      // Rounded up: with 0.4 ms left the loop waits 1 ms, where rounding down would give 0 and
      // dispatch before the deadline.
      const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now());
      if (left.count() <= 0) {
        return TRUE;
      }
      *timeout = left.count() > G_MAXINT ? G_MAXINT : static_cast<gint>(left.count());
      return FALSE;
    },
    // check: the descriptor has news, or the deadline has come
    [](GSource* source) -> gboolean {
      const Watch& watch = Of(source);
      return (watch.Tag != nullptr && g_source_query_unix_fd(source, watch.Tag) != 0) || Due(watch);
    },
    [](GSource* source, GSourceFunc, gpointer) -> gboolean {
      Watch& watch = Of(source);
      watch.Dispatching = true;
      watch.Sensor->Dispatch();
      watch.Dispatching = false;
      // The release ran inside Dispatch and left the source in place; returning G_SOURCE_REMOVE
      // now destroys it.
      if (watch.Released != nullptr) {
        watch.Released.reset();
        return G_SOURCE_REMOVE;
      }
      return G_SOURCE_CONTINUE;
    },
    [](GSource* source) {
      Watch* watch = reinterpret_cast<LoopSource*>(source)->Of;
      UnwatchSensorProxy(watch->Proxy);
      delete watch;
    },
    nullptr, nullptr};

}  // namespace

Program::Release PutOnLoop(TiltSource& sensor) {
  auto* source = reinterpret_cast<LoopSource*>(g_source_new(&kFunctions, sizeof(LoopSource)));
  source->Of = new Watch;
  source->Of->Sensor = &sensor;
  if (sensor.Fd() >= 0) {
    source->Of->Tag = g_source_add_unix_fd(
        &source->Base, sensor.Fd(), static_cast<GIOCondition>(G_IO_IN | G_IO_HUP | G_IO_ERR));
  }
  source->Of->Proxy = WatchSensorProxy(
      [&sensor] { sensor.Yield("iio-sensor-proxy has started, and the buffer is left to it"); });
  g_source_attach(&source->Base, nullptr);
  return [source](std::unique_ptr<TiltSource> taken) {
    Watch& watch = *source->Of;
    // The callback refers to the sensor, so its watch ends before the sensor can go. The id
    // becomes 0 so that the finalizer does not end it a second time.
    UnwatchSensorProxy(std::exchange(watch.Proxy, 0u));
    if (watch.Dispatching) {
      watch.Released = std::move(taken);  // its dispatch returns first
    } else {
      // Taken off the loop before `taken` is freed on return, so the sensor's descriptor is no
      // longer polled.
      g_source_destroy(&source->Base);
    }
    // Gives up the reference from g_source_new. During a dispatch GLib holds its own, which keeps
    // the Watch alive until the dispatch function has returned.
    g_source_unref(&source->Base);
  };
}
