// The program's icon in Windows' notification area: Shell_NotifyIconW, its menu on a right
// click (TrackPopupMenu, which returns the item chosen), the window on a double click, and the
// icon added again when Explorer starts anew (the registered message TaskbarCreated). The
// Win32 widget set passes the form's messages to it, and so does the headless one, over the
// host's stand-ins.
#pragma once

#include "platform/os.h"
#include "ui/vcl/WidgetSet.h"

namespace win32 {

// The message that the shell sends the form for the icon: lParam the mouse's message.
inline constexpr UINT kTrayMessage = WM_APP + 1;

class TrayIcon {
 public:
  TrayIcon() = default;
  TrayIcon(const TrayIcon&) = delete;
  TrayIcon& operator=(const TrayIcon&) = delete;
  // The icon goes with the program.
  ~TrayIcon() { Remove(); }

  // Added for `window`, which the icon's messages go to; false where the shell has no
  // notification area yet: the icon is then added at TaskbarCreated.
  bool Show(HWND window, widgetset::TrayMenu menu, const widgetset::TrayLook& look);
  void Set(const widgetset::TrayLook& look);
  void Remove();

  // A message of the form's window: true where it was the icon's (kTrayMessage or
  // TaskbarCreated) and is taken.
  bool Message(UINT message, LPARAM lParam);

 private:
  bool Notify(DWORD what);
  void ShowMenu();

  HWND window_ = nullptr;
  UINT taskbarCreated_ = 0;
  widgetset::TrayMenu menu_;
  widgetset::TrayLook look_;
  bool added_ = false;
};

}  // namespace win32
