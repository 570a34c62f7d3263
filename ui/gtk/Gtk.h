// What the GTK back end tells beyond the class library: the widget behind a native window (for
// its tests), and whether start-up failed. Such a failure, with no loop to show a dialog in, is
// reported on standard error in one line instead of in the error box.
#pragma once

#include <gtk/gtk.h>

#include "ui/vcl/WidgetSet.h"

namespace widgetset {

GtkWidget* NativeWidget(const Window* window);

bool StartupFailed();

// An icon that the program carries ("MAINICON"), decoded; a new reference, or null.
GdkPixbuf* ResourceIcon(const char* name);

}  // namespace widgetset
