/*
 * Simulates a notification area and popup menus in one process-wide state, which the Win32-named
 * functions change and the host functions inspect or steer. Handles are the addresses of objects
 * which that state owns, so menu and icon handles are looked up by comparing addresses. A menu
 * goes through create, append, track and destroy, while an icon must be loaded before
 * Shell_NotifyIconW can record its name.
 */
#include "platform/host/Shell.h"

#include <algorithm>
#include <map>
#include <memory>

namespace {

struct Menu {
  std::vector<host::MenuItem> Items;
};

struct Shell {
  std::vector<host::TrayIcon> Icons;
  bool Running = true;
  // Held by pointer so that a menu's address, which is its handle, survives growth of the vector.
  std::vector<std::unique_ptr<Menu>> Menus;
  std::vector<host::MenuItem> LastMenu;
  std::function<std::wstring(const std::vector<host::MenuItem>&)> Pick;
  std::vector<std::string> Calls;
  std::map<std::wstring, UINT> Messages;
  std::vector<std::unique_ptr<std::wstring>> IconNames;  // a loaded icon's handle is its name
};

// Never deleted, so the state stays usable while other static objects are destroyed at exit.
Shell& TheShell() {
  static auto* shell = new Shell;
  return *shell;
}

Menu* Find(HMENU handle) {
  for (const auto& menu : TheShell().Menus) {
    if (reinterpret_cast<HMENU>(menu.get()) == handle) {
      return menu.get();
    }
  }
  return nullptr;
}

// Compares addresses without dereferencing the handle, so a null or unknown icon gives an empty
// name.
std::wstring IconName(HICON icon) {
  for (const auto& name : TheShell().IconNames) {
    if (reinterpret_cast<HICON>(name.get()) == icon) {
      return *name;
    }
  }
  return L"";
}

}  // namespace

namespace host {

const std::vector<TrayIcon>& TrayIcons() {
  return TheShell().Icons;
}

void SetShellRunning(bool running) {
  TheShell().Running = running;
}

// Leaves Running alone: icons can be added again at once, but a modify fails until they are.
void EndExplorer() {
  TheShell().Icons.clear();
}

void PickFromMenu(std::function<std::wstring(const std::vector<MenuItem>&)> pick) {
  TheShell().Pick = std::move(pick);
}

const std::vector<MenuItem>& LastMenu() {
  return TheShell().LastMenu;
}

int OpenMenus() {
  return static_cast<int>(TheShell().Menus.size());
}

const std::vector<std::string>& ShellCalls() {
  return TheShell().Calls;
}

void ClearShellCalls() {
  TheShell().Calls.clear();
}

// Frees menus and icon names too, so handles obtained earlier must not be used afterwards.
void ResetShell() {
  TheShell() = Shell{};
}

}  // namespace host

BOOL Shell_NotifyIconW(DWORD dwMessage, PNOTIFYICONDATAW lpData) {
  static const char* const kNames[] = {"NIM_ADD", "NIM_MODIFY", "NIM_DELETE"};
  Shell& shell = TheShell();
  // Recorded before any check, so failed calls are listed as well.
  shell.Calls.push_back(std::string("Shell_NotifyIconW ") +
                        (dwMessage < 3 ? kNames[dwMessage] : "?"));
  if (lpData == nullptr || lpData->cbSize != sizeof(NOTIFYICONDATAW)) {
    return FALSE;
  }
  const auto found =
      std::find_if(shell.Icons.begin(), shell.Icons.end(), [lpData](const host::TrayIcon& icon) {
        return icon.Window == lpData->hWnd && icon.Id == lpData->uID;
      });
  // Handled before the Running test, so an icon can be deleted even while the shell is not
  // running.
  if (dwMessage == NIM_DELETE) {
    if (found == shell.Icons.end()) {
      return FALSE;
    }
    shell.Icons.erase(found);
    return TRUE;
  }
  if ((dwMessage == NIM_ADD) != (found == shell.Icons.end()) || !shell.Running) {
    return FALSE;  // an icon is added once, and changed only once added
  }
  // A new icon starts from defaults; a modified one keeps each field whose flag is not set.
  host::TrayIcon& icon = dwMessage == NIM_ADD ? shell.Icons.emplace_back() : *found;
  icon.Window = lpData->hWnd;
  icon.Id = lpData->uID;
  if ((lpData->uFlags & NIF_MESSAGE) != 0) {
    icon.CallbackMessage = lpData->uCallbackMessage;
  }
  if ((lpData->uFlags & NIF_ICON) != 0) {
    icon.Icon = IconName(lpData->hIcon);
  }
  if ((lpData->uFlags & NIF_TIP) != 0) {
    // The search stops at 128 characters, so a tip that fills the array without a terminator is
    // not overrun.
    icon.Tip.assign(lpData->szTip, std::find(lpData->szTip, lpData->szTip + 128, L'\0'));
  }
  return TRUE;
}

UINT RegisterWindowMessageW(LPCWSTR lpString) {
  auto& messages = TheShell().Messages;
  // The size is taken before insertion: the first name gets 0xC000, the second 0xC001. A repeated
  // name inserts nothing and gets its earlier number back.
  const auto [at, added] = messages.emplace(lpString, static_cast<UINT>(0xC000 + messages.size()));
  return at->second;
}

HICON LoadIconW(HINSTANCE, LPCWSTR lpIconName) {
  auto& names = TheShell().IconNames;
  // Names are matched by content, so loading the same icon twice gives the same handle.
  for (const auto& name : names) {
    if (*name == lpIconName) {
      return reinterpret_cast<HICON>(name.get());
    }
  }
  names.push_back(std::make_unique<std::wstring>(lpIconName));
  return reinterpret_cast<HICON>(names.back().get());
}

HMODULE GetModuleHandleW(LPCWSTR) {
  return nullptr;
}

HMENU CreatePopupMenu() {
  TheShell().Calls.push_back("CreatePopupMenu");
  TheShell().Menus.push_back(std::make_unique<Menu>());
  return reinterpret_cast<HMENU>(TheShell().Menus.back().get());
}

BOOL AppendMenuW(HMENU hMenu, UINT uFlags, UINT_PTR uIDNewItem, LPCWSTR lpNewItem) {
  TheShell().Calls.push_back("AppendMenuW");
  Menu* menu = Find(hMenu);
  if (menu == nullptr) {
    return FALSE;
  }
  menu->Items.push_back({uFlags, uIDNewItem, lpNewItem});
  return TRUE;
}

BOOL TrackPopupMenu(HMENU hMenu, UINT uFlags, int, int, int, HWND, const RECT*) {
  Shell& shell = TheShell();
  shell.Calls.push_back("TrackPopupMenu");
  Menu* menu = Find(hMenu);
  if (menu == nullptr) {
    return FALSE;
  }
  // Copied before the pick, so LastMenu already shows this menu inside the callback and keeps it
  // after DestroyMenu.
  shell.LastMenu = menu->Items;
  // The callback must not destroy this menu, because its items are read again below.
  const std::wstring chosen = shell.Pick ? shell.Pick(menu->Items) : L"";
  // The first item with the chosen label wins; a label that matches none counts as nothing chosen.
  for (const host::MenuItem& item : menu->Items) {
    if (!chosen.empty() && item.Label == chosen) {
      // With TPM_RETURNCMD the item's id is returned, else posted as WM_COMMAND.
      return (uFlags & TPM_RETURNCMD) != 0 ? static_cast<BOOL>(item.Id) : TRUE;
    }
  }
  return FALSE;
}

BOOL DestroyMenu(HMENU hMenu) {
  Shell& shell = TheShell();
  shell.Calls.push_back("DestroyMenu");
  const auto found = std::find_if(
      shell.Menus.begin(), shell.Menus.end(),
      [hMenu](const auto& menu) { return reinterpret_cast<HMENU>(menu.get()) == hMenu; });
  if (found == shell.Menus.end()) {
    return FALSE;
  }
  shell.Menus.erase(found);
  return TRUE;
}

BOOL GetCursorPos(LPPOINT lpPoint) {
  *lpPoint = {1200, 1000};
  return TRUE;
}

BOOL SetForegroundWindow(HWND) {
  TheShell().Calls.push_back("SetForegroundWindow");
  return TRUE;
}

BOOL PostMessageW(HWND, UINT Msg, WPARAM, LPARAM) {
  // Nothing is delivered to a window; the call is only recorded, with WM_NULL told apart.
  TheShell().Calls.push_back(Msg == WM_NULL ? "PostMessageW WM_NULL" : "PostMessageW");
  return TRUE;
}
