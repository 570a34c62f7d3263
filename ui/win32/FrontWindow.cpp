/*
 * Turns the foreground window's handle into a FrontWindow. PassedOver filters out shell windows
 * and Describe names the owning process. ReadFrontWindow answers on demand, with a reason where it
 * has no name, while Look reports only a handle that differs from the last one kept.
 */
#include "ui/win32/FrontWindow.h"

#include <string>

#include "ui/vcl/Utf8.h"

namespace win32 {

namespace {

// Not a game's window: the desktop (#32769), a menu (#32768), the taskbar's tray, and Wine's.
bool PassedOver(HWND window) {
  wchar_t name[64];
  // Zero means the class name could not be read, for instance because the window has just gone.
  if (GetClassNameW(window, name, 64) == 0) {
    return true;
  }
  const std::wstring found = name;
  return found == L"#32769" || found == L"#32768" || found == L"Shell_TrayWnd";
}

widgetset::FrontWindow Describe(HWND window) {
  widgetset::FrontWindow front;
  DWORD process = 0;
  GetWindowThreadProcessId(window, &process);
  if (process == GetCurrentProcessId()) {
    front.From = widgetset::FrontWindow::Source::Windows;
    front.Ours = true;
    front.Class = "tiltkeys";
    return front;
  }
  const HANDLE handle = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, process);
  if (handle == nullptr) {
    front.Why = "its process cannot be opened";
    return front;
  }
  wchar_t path[1024];
  // In: the buffer's capacity in characters; out: the path's length without its terminator.
  DWORD size = 1024;
  const BOOL named = QueryFullProcessImageNameW(handle, 0, path, &size);
  CloseHandle(handle);
  if (!named) {
    front.Why = "its process has no image name";
    return front;
  }
  // C:\Games\game.exe; under Wine, outside C:, Z:\home\...\game.exe.
  std::wstring image(path, size);
  // Without a separator, npos + 1 wraps to 0 and the whole string stays.
  image = image.substr(image.find_last_of(L"\\/") + 1);
  front.From = widgetset::FrontWindow::Source::Windows;
  front.Class = Utf8Of(image);
  return front;
}

}  // namespace

widgetset::FrontWindow ReadFrontWindow() {
  const HWND window = GetForegroundWindow();
  if (window == nullptr || PassedOver(window)) {
    widgetset::FrontWindow none;
    none.Why = "no window is in front";
    return none;
  }
  return Describe(window);
}

void FrontWatch::Look() {
  const HWND window = GetForegroundWindow();
  if (window == last_) {
    return;
  }
  // Kept even for a window passed over, so going from a game to a menu and back reports the game
  // again.
  last_ = window;
  if (window != nullptr && !PassedOver(window) && changed_) {
    changed_(Describe(window));
  }
}

}  // namespace win32
