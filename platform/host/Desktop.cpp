/*
 * Answers window and process queries from one in-memory list of windows, noting the names of the
 * calls as they come. A window's handle is the address of its DesktopWindow, and a process handle
 * is the address of the window whose process was opened. The usual path runs from the window in
 * front to its process id, to a process handle, to the image path, and ends in CloseProcess.
 */
#include "platform/host/Desktop.h"

#include <algorithm>
#include <memory>
#include <set>
#include <string_view>

namespace {

constexpr DWORD kOurProcess = 1000;

struct Desktop {
  // Held by pointer because the addresses serve as handles: they must stay put when the vector
  // grows.
  std::vector<std::unique_ptr<host::DesktopWindow>> Windows;
  HWND Front = nullptr;
  std::vector<std::string_view> Calls;  // the functions' names, which live as long
  std::set<HANDLE> Processes;           // handles: the window whose process they are
};

Desktop& TheDesktop() {
  static auto* desktop = new Desktop;
  return *desktop;
}

// Compares addresses without following `window`, so null or a stale handle may be passed; either
// gives null.
const host::DesktopWindow* Find(HWND window) {
  for (const auto& known : TheDesktop().Windows) {
    if (reinterpret_cast<HWND>(known.get()) == window) {
      return known.get();
    }
  }
  return nullptr;
}

}  // namespace

namespace host {

HWND AddWindow(const DesktopWindow& window) {
  TheDesktop().Windows.push_back(std::make_unique<DesktopWindow>(window));
  return reinterpret_cast<HWND>(TheDesktop().Windows.back().get());
}

void SetForeground(HWND window) {
  TheDesktop().Front = window;
}

const std::vector<std::string_view>& DesktopCalls() {
  return TheDesktop().Calls;
}

void ClearDesktopCalls() {
  TheDesktop().Calls.clear();
}

int OpenProcesses() {
  return static_cast<int>(TheDesktop().Processes.size());
}

void ResetDesktop() {
  // Frees the windows and empties Processes together, so no process handle is left that points to
  // a freed window.
  TheDesktop() = {};
}

bool CloseProcess(HANDLE handle) {
  // Nothing erased means that this is no open process handle; CloseHandle then tries it as a
  // device's.
  if (TheDesktop().Processes.erase(handle) == 0) {
    return false;
  }
  TheDesktop().Calls.push_back("CloseHandle");
  return true;
}

}  // namespace host

HWND GetForegroundWindow() {
  TheDesktop().Calls.push_back("GetForegroundWindow");
  return TheDesktop().Front;
}

int GetClassNameW(HWND hWnd, LPWSTR lpClassName, int nMaxCount) {
  TheDesktop().Calls.push_back("GetClassNameW");
  const host::DesktopWindow* window = Find(hWnd);
  const std::wstring name = window != nullptr ? window->Class : L"TMainForm";
  if (nMaxCount <= 0) {
    return 0;
  }
  // One place is kept for the terminator: "GameWindow" with nMaxCount 5 becomes "Game", and 4 is
  // returned.
  const auto length = std::min(name.size(), static_cast<std::size_t>(nMaxCount - 1));
  std::copy_n(name.begin(), length, lpClassName);
  lpClassName[length] = L'\0';
  return static_cast<int>(length);
}

DWORD GetWindowThreadProcessId(HWND hWnd, LPDWORD lpdwProcessId) {
  TheDesktop().Calls.push_back("GetWindowThreadProcessId");
  const host::DesktopWindow* window = Find(hWnd);
  if (lpdwProcessId != nullptr) {
    *lpdwProcessId = window != nullptr ? window->Process : kOurProcess;
  }
  return 1;
}

DWORD GetCurrentProcessId() {
  return kOurProcess;
}

HANDLE OpenProcess(DWORD dwDesiredAccess, BOOL, DWORD dwProcessId) {
  TheDesktop().Calls.push_back("OpenProcess");
  for (const auto& window : TheDesktop().Windows) {
    // The access must be exactly this one; any additional right makes the open fail, as an empty
    // Image does.
    if (window->Process == dwProcessId && !window->Image.empty() &&
        dwDesiredAccess == PROCESS_QUERY_LIMITED_INFORMATION) {
      const auto handle = reinterpret_cast<HANDLE>(window.get());
      TheDesktop().Processes.insert(handle);
      return handle;
    }
  }
  return nullptr;
}

BOOL QueryFullProcessImageNameW(HANDLE hProcess, DWORD, LPWSTR lpExeName, PDWORD lpdwSize) {
  TheDesktop().Calls.push_back("QueryFullProcessImageNameW");
  if (TheDesktop().Processes.count(hProcess) == 0) {
    return FALSE;
  }
  // The cast holds because a handle in Processes is the address of a window still in the list.
  const std::wstring& image = static_cast<const host::DesktopWindow*>(hProcess)->Image;
  // The size passed in must have room for the terminator, but the size passed back leaves it out:
  // the default image has 17 characters, so 17 fails and 18 succeeds with 17.
  if (image.size() >= *lpdwSize) {
    return FALSE;
  }
  std::copy(image.begin(), image.end(), lpExeName);
  lpExeName[image.size()] = L'\0';
  *lpdwSize = static_cast<DWORD>(image.size());
  return TRUE;
}
