// The shell behind the host's Shell_NotifyIconW, the popup menus and the calls around them:
// the notification area's icons (added, changed, deleted), each menu as it was built, and the
// item that the user picks when TrackPopupMenu shows one. Every call is recorded, in order.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/os.h"

namespace host {

// An icon in the notification area, as the last NIM_ADD or NIM_MODIFY left it.
struct TrayIcon {
  HWND Window = nullptr;
  UINT Id = 0;
  UINT CallbackMessage = 0;
  std::wstring Icon;  // the resource that LoadIconW named
  std::wstring Tip;
};
// The icons shown now.
const std::vector<TrayIcon>& TrayIcons();
// From now on, NIM_ADD fails (no shell yet, or Explorer restarting).
void SetShellRunning(bool running);
// Explorer ended, and with it every icon that it showed.
void EndExplorer();

// A menu's item as AppendMenuW gave it.
struct MenuItem {
  UINT Flags = 0;
  UINT_PTR Id = 0;
  std::wstring Label;
};
// What TrackPopupMenu does with the menu that it shows: `pick` is called with its items while
// it is open (as the user would look at them, with the program's timer still running) and returns
// the label chosen; "" closes the menu with nothing chosen. By default nothing is chosen.
void PickFromMenu(std::function<std::wstring(const std::vector<MenuItem>&)> pick);
// The items of the last menu shown.
const std::vector<MenuItem>& LastMenu();
// Menus created and not destroyed.
int OpenMenus();

// "Shell_NotifyIconW NIM_ADD", "... NIM_MODIFY", "... NIM_DELETE", "CreatePopupMenu",
// "AppendMenuW", "SetForegroundWindow", "TrackPopupMenu", "PostMessageW WM_NULL", "DestroyMenu".
const std::vector<std::string>& ShellCalls();
void ClearShellCalls();

// No icons, no menus, no calls, the shell running, nothing picked.
void ResetShell();

}  // namespace host
