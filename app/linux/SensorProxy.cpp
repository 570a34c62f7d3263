/*
 * Asks the system bus who owns one name, once and blocking in SensorProxyOnBus, or through a
 * standing watch that lasts until its id is given back.
 */
#include "app/linux/SensorProxy.h"

#include <gio/gio.h>

#include "sensor/linux/BufferChoice.h"

namespace {

constexpr int kBusAnswer = 100;  // ms

}  // namespace

bool SensorProxyOnBus() {
  GDBusConnection* bus = g_bus_get_sync(G_BUS_TYPE_SYSTEM, nullptr, nullptr);
  if (bus == nullptr) {
    return false;
  }
  GVariant* reply = g_dbus_connection_call_sync(
      bus, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus", "NameHasOwner",
      g_variant_new("(s)", linuxsensor::kSensorProxy), G_VARIANT_TYPE("(b)"),
      G_DBUS_CALL_FLAGS_NONE, kBusAnswer, nullptr, nullptr);
  // Stays FALSE where no reply comes, so an error or a timeout counts as not running.
  gboolean owned = FALSE;
  if (reply != nullptr) {
    g_variant_get(reply, "(b)", &owned);
    g_variant_unref(reply);
  }
  g_object_unref(bus);
  return owned != FALSE;
}

// `started` also runs if the name already has an owner when the watch begins. It lives on the heap
// until GLib calls the deleter, after the unwatch.
unsigned WatchSensorProxy(std::function<void()> started) {
  return g_bus_watch_name(
      G_BUS_TYPE_SYSTEM, linuxsensor::kSensorProxy, G_BUS_NAME_WATCHER_FLAGS_NONE,
      [](GDBusConnection*, const gchar*, const gchar*, gpointer called) {
        (*static_cast<std::function<void()>*>(called))();
      },
      nullptr, new std::function<void()>(std::move(started)),
      [](gpointer called) { delete static_cast<std::function<void()>*>(called); });
}

void UnwatchSensorProxy(unsigned watch) {
  if (watch != 0) {
    g_bus_unwatch_name(watch);
  }
}
