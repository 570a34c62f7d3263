// The window in front on a Wayland compositor that publishes its toplevels through
// wlr-foreign-toplevel-management-unstable-v1 (sway, wayfire and the other wlroots
// compositors): the toplevel whose state holds "activated", and its app_id.
#pragma once

#include <gdk/gdk.h>

#include <functional>

#include "ui/vcl/WidgetSet.h"

namespace gtkfront {

// The activated toplevel now, after two roundtrips; unknown, with why, where the compositor
// offers no manager.
widgetset::FrontWindow ReadWaylandFront(GdkDisplay* display);

// From now on `changed` is called, from GDK's dispatch of the compositor's events, whenever
// another toplevel is activated. False where the compositor offers no manager.
bool WatchWaylandFront(GdkDisplay* display,
                       std::function<void(const widgetset::FrontWindow&)> changed);

}  // namespace gtkfront
