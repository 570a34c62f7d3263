// The window in front as Windows tells it: the foreground window, looked at on every tick (one
// GetForegroundWindow) and, only where it is another, its process's image name. The Win32
// widget set answers with it, and so does the headless one, over the host's stand-ins.
#pragma once

#include <functional>

#include "platform/os.h"
#include "ui/vcl/WidgetSet.h"

namespace win32 {

// The foreground window now, by its process's file name ("supertuxkart.exe").
widgetset::FrontWindow ReadFrontWindow();

class FrontWatch {
 public:
  void Watch(std::function<void(const widgetset::FrontWindow&)> changed) {
    changed_ = std::move(changed);
    last_ = GetForegroundWindow();
  }
  // Where another window is in front than at the last look, and one that a game could be,
  // `changed` is told. None, the desktop, a menu and the tray are passed over.
  void Look();

 private:
  std::function<void(const widgetset::FrontWindow&)> changed_;
  HWND last_ = nullptr;
};

}  // namespace win32
