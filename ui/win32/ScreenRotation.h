// The rotation of the display that a window is on, as Windows tells it: the monitor nearest the
// window, that monitor's display device, the device's current settings and their orientation
// (DMDO_DEFAULT, DMDO_90, DMDO_180, DMDO_270: the quarter turns). The Win32 widget set answers
// with it, and so does the headless one, over the host's stand-ins of the same calls.
#pragma once

#include "platform/os.h"
#include "ui/vcl/WidgetSet.h"

namespace win32 {

widgetset::ScreenRotation DisplayRotation(HWND window);

}  // namespace win32
