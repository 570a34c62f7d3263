#include "ui/win32/Tray.h"

#include <algorithm>
#include <string>

#include "ui/vcl/Utf8.h"

namespace win32 {

namespace {

enum Item : UINT_PTR { kPause = 1, kLevel, kShow, kQuit };

const wchar_t* IconOf(widgetset::TrayLook::State state) {
  switch (state) {
    case widgetset::TrayLook::State::Paused:
      return L"PAUSEDICON";
    case widgetset::TrayLook::State::NoSensor:
      return L"NOSENSORICON";
    case widgetset::TrayLook::State::Steering:
      break;
  }
  return L"MAINICON";
}

}  // namespace

bool TrayIcon::Show(HWND window, widgetset::TrayMenu menu, const widgetset::TrayLook& look) {
  window_ = window;
  menu_ = std::move(menu);
  look_ = look;
  taskbarCreated_ = RegisterWindowMessageW(L"TaskbarCreated");
  added_ = Notify(NIM_ADD);
  return added_;
}

void TrayIcon::Set(const widgetset::TrayLook& look) {
  if (look == look_) {
    return;
  }
  look_ = look;
  if (added_) {
    Notify(NIM_MODIFY);
  }
}

void TrayIcon::Remove() {
  if (added_) {
    Notify(NIM_DELETE);
    added_ = false;
  }
}

bool TrayIcon::Notify(DWORD what) {
  NOTIFYICONDATAW data{};
  data.cbSize = sizeof data;
  data.hWnd = window_;
  data.uID = 1;
  if (what != NIM_DELETE) {
    data.uFlags = NIF_MESSAGE | NIF_ICON | NIF_TIP;
    data.uCallbackMessage = kTrayMessage;
    data.hIcon = LoadIconW(GetModuleHandleW(nullptr), IconOf(look_.Is));
    // Cut to the field, at a whole character.
    std::wstring tip = WideOf(look_.Tip).substr(0, std::size(data.szTip) - 1);
    if (!tip.empty() && tip.back() >= 0xD800 && tip.back() < 0xDC00) {
      tip.pop_back();
    }
    std::copy(tip.begin(), tip.end(), data.szTip);
  }
  return Shell_NotifyIconW(what, &data) != FALSE;
}

bool TrayIcon::Message(UINT message, LPARAM lParam) {
  if (window_ == nullptr) {
    return false;
  }
  if (message == taskbarCreated_) {
    // Explorer started anew, or for the first time since the icon was asked for: the old
    // icon went with the old Explorer.
    added_ = Notify(NIM_ADD);
    return true;
  }
  if (message != kTrayMessage) {
    return false;
  }
  switch (LOWORD(lParam)) {
    case WM_RBUTTONUP:
    case WM_CONTEXTMENU:
      ShowMenu();
      break;
    case WM_LBUTTONDBLCLK:
      menu_.Show();
      break;
    default:
      break;
  }
  return true;
}

void TrayIcon::ShowMenu() {
  const HMENU menu = CreatePopupMenu();
  if (menu == nullptr) {
    return;
  }
  AppendMenuW(menu, MF_STRING | (look_.Paused ? MF_CHECKED : MF_UNCHECKED), kPause, L"Pause");
  AppendMenuW(menu, MF_STRING, kLevel, L"Level here");
  AppendMenuW(menu, MF_STRING, kShow, L"Show window");
  AppendMenuW(menu, MF_STRING, kQuit, L"Quit");
  POINT at{};
  GetCursorPos(&at);
  // The menu closes at a click elsewhere only where its window is in front; the message
  // posted after it lets the next click reach it again.
  SetForegroundWindow(window_);
  // While it is open it has the keyboard's focus: the arrow keys would move through it.
  menu_.Opened(true);
  const auto chosen = static_cast<UINT_PTR>(TrackPopupMenu(
      menu, TPM_RETURNCMD | TPM_NONOTIFY | TPM_RIGHTBUTTON, at.x, at.y, 0, window_, nullptr));
  menu_.Opened(false);
  PostMessageW(window_, WM_NULL, 0, 0);
  DestroyMenu(menu);
  switch (chosen) {
    case kPause:
      menu_.Pause();
      break;
    case kLevel:
      menu_.Level();
      break;
    case kShow:
      menu_.Show();
      break;
    case kQuit:
      menu_.Quit();
      break;
    default:
      break;
  }
}

}  // namespace win32
