// The GTK widget behind a native window of the Linux back end, for its tests.
#pragma once

#include <gtk/gtk.h>

#include "platform/vcl/WidgetSet.h"

namespace widgetset {

GtkWidget* NativeWidget(const Window* window);

}  // namespace widgetset
