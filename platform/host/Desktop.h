// The desktop behind the host's GetForegroundWindow, GetClassNameW, GetWindowThreadProcessId,
// OpenProcess and QueryFullProcessImageNameW: other programs' windows, each with its class and
// its process's image, and the one in front. A window that is none of them is the program's own
// (its process is GetCurrentProcessId's). Every call is recorded, in order.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/os.h"

namespace host {

struct DesktopWindow {
  std::wstring Class = L"GameWindow";
  DWORD Process = 4242;
  std::wstring Image = L"C:\\Games\\game.exe";  // "" where the process cannot be opened
};

// A window of another program, from now on; its handle.
HWND AddWindow(const DesktopWindow& window);
// The window in front from now on (null: none).
void SetForeground(HWND window);

// "GetForegroundWindow", "GetClassNameW", "GetWindowThreadProcessId", "OpenProcess",
// "QueryFullProcessImageNameW", "CloseHandle" (of a process only).
const std::vector<std::string_view>& DesktopCalls();
void ClearDesktopCalls();
// Process handles opened and not closed.
int OpenProcesses();

// CloseHandle's part: closes a process handle that OpenProcess gave; false for any other.
bool CloseProcess(HANDLE handle);

// No windows, none in front, no calls.
void ResetDesktop();

}  // namespace host
