// The class library over the Win32 API: a top-level window per form, STATIC and BUTTON child
// windows, a paint box of our own class drawn with GDI, SetTimer on a hidden window, a
// GetMessage loop and MessageBox.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/os.h"
#include "ui/vcl/Forms.h"
#include "ui/win32/FrontWindow.h"
#include "ui/win32/ScreenRotation.h"
#include "ui/win32/Tray.h"
#include "ui/win32/Utf16.h"

namespace widgetset {

// The native side of one component. It owns the HWND, but the font and background only where the
// matching flag is set. Component and Parent are borrowed: a control's Window must be destroyed
// before its form's, as DestroyWindow writes to the parent.
struct Window {
  enum class Kind { Form, Label, Button, PaintBox };

  explicit Window(Kind type, TComponent& component, Window* parent = nullptr)
      : Type(type), Component(&component), Parent(parent) {}

  Kind Type;
  HWND Hwnd = nullptr;
  TComponent* Component;
  Window* Parent;                    // controls: the form's window
  std::map<HWND, Window*> Controls;  // forms: the windows of its controls
  HFONT Font = nullptr;
  // Stays false for a control with ParentFont, which borrows the form's font; deleting it there
  // would take it from the form.
  bool OwnsFont = false;
  HBRUSH Background = nullptr;  // forms: the client area's colour
  // False for a system colour, whose brush belongs to Windows and must not be deleted.
  bool OwnsBackground = false;
  HWND FocusChild = nullptr;  // forms: the control that takes the focus
  COLORREF TextColor = 0;     // labels
};

// Valid only while PaintBoxPaint runs, which deletes the DC afterwards.
struct Canvas {
  HDC Dc;
};

}  // namespace widgetset

namespace {

using widgetset::Window;

// A window not yet handed over to its component: destroyed with everything it holds if its
// creation fails part way.
struct WindowDestroyer {
  // Works at any stage of creation, since DestroyWindow tolerates a null Parent and a null Hwnd.
  void operator()(Window* window) const { widgetset::DestroyWindow(window); }
};
using OwnedWindow = std::unique_ptr<Window, WindowDestroyer>;

HINSTANCE Instance() {
  return GetModuleHandleW(nullptr);
}

using win32::Utf8;
using win32::Wide;

// Call it directly after the API call that failed, because another call in between can overwrite
// the error code.
[[noreturn]] void Fail(const char* what) {
  throw Exception(std::string(what) + " (error " + std::to_string(GetLastError()) + ")");
}

// A system colour carries its index in the low byte: clSystemColor | 15 asks GetSysColor for index
// 15, the button face. Other values are passed on as a COLORREF.
COLORREF ToRgb(TColor color) {
  return (color & clSystemColor) != 0 ? GetSysColor(static_cast<int>(color & 0xFF))
                                      : static_cast<COLORREF>(color);
}

// The caller owns the returned font and must delete it. CreateFontW reads a negative Height as the
// character height and a positive one as the cell height.
HFONT MakeFont(const TFont& font) {
  HFONT handle = CreateFontW(font.Height, 0, 0, 0, (font.Style & fsBold) != 0 ? FW_BOLD : FW_NORMAL,
                             (font.Style & fsItalic) != 0, (font.Style & fsUnderline) != 0,
                             (font.Style & fsStrikeOut) != 0, static_cast<BYTE>(font.Charset),
                             OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                             DEFAULT_PITCH | FF_DONTCARE, Wide(font.Name).c_str());
  if (handle == nullptr) {
    Fail("Cannot create the font");
  }
  return handle;
}

// Null until the pointer has been stored (forms: in WM_NCCREATE, paint boxes: after creation) and
// again once DestroyWindow has cleared it.
Window* WindowOf(HWND hwnd) {
  return reinterpret_cast<Window*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
}

// The form's own control of that kind whose window a message names, if it is one. A message
// can name any window, even another program's.
Window* ControlOf(const Window& form, LPARAM named, Window::Kind kind) {
  // The handle serves only as a key into the form's own map, so a foreign one gives null.
  const auto found = form.Controls.find(reinterpret_cast<HWND>(named));
  return found != form.Controls.end() && found->second->Type == kind ? found->second : nullptr;
}

// A request that ListenForRequest registered, which another start of the program posts to the
// main form, and who takes it. It carries nothing: wParam and lParam are not read.
struct Request {
  UINT Message = 0;
  std::function<void()> Handler;
};

// What the main form answers a request that it has taken.
constexpr LRESULT kRequestTaken = 1;

// Allocated once and not freed, so no destructor runs at exit while a window procedure could still
// reach it.
std::vector<Request>& Listened() {
  static auto* requests = new std::vector<Request>;
  return *requests;
}

// The pointer lasts until the next ListenForRequest, which may move the vector's elements.
const Request* ListenedFor(UINT message) {
  for (const Request& request : Listened()) {
    // RegisterWindowMessageW returns 0 on failure, and 0 is also WM_NULL; without the second test
    // a failed registration would take every WM_NULL for a request.
    if (request.Message == message && message != 0) {
      return &request;
    }
  }
  return nullptr;
}

// Who WatchScreenRotation tells of a display's change.
std::function<void()>& DisplayWatcher() {
  static auto* watcher = new std::function<void()>;
  return *watcher;
}

// The icon in the notification area, under --tray.
win32::TrayIcon& TheTrayIcon() {
  static auto* icon = new win32::TrayIcon;
  return *icon;
}

LRESULT FormMessage(Window& window, HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  auto& form = static_cast<TForm&>(*window.Component);
  if (&form == Application->MainForm() && TheTrayIcon().Message(message, lParam)) {
    return 0;
  }
  if (const Request* request = ListenedFor(message)) {
    if (&form == Application->MainForm() && !Application->Terminated()) {
      request->Handler();
      return kRequestTaken;
    }
    return 0;  // closing: not taken
  }
  switch (message) {
    case WM_CLOSE:  // the close box, the system menu, Alt+F4, the taskbar
      form.Close();
      return 0;
    case WM_ENDSESSION:  // the session ends: the process may go once this returns
      if (wParam != FALSE) {
        form.End();
      }
      return 0;
    case WM_COMMAND:
      if (HIWORD(wParam) == BN_CLICKED && lParam != 0) {
        if (Window* button = ControlOf(window, lParam, Window::Kind::Button)) {
          static_cast<TButton*>(button->Component)->Click();
        }
        return 0;
      }
      break;
    case WM_CTLCOLORSTATIC:
      if (Window* label = ControlOf(window, lParam, Window::Kind::Label)) {
        const auto dc = reinterpret_cast<HDC>(wParam);
        SetTextColor(dc, label->TextColor);
        SetBkColor(dc, ToRgb(form.Color));
        return reinterpret_cast<LRESULT>(window.Background);
      }
      break;
    case WM_ERASEBKGND: {
      RECT client;
      GetClientRect(hwnd, &client);
      FillRect(reinterpret_cast<HDC>(wParam), &client, window.Background);
      return 1;
    }
    case WM_DISPLAYCHANGE:  // a display's mode changed, its orientation among it
      if (&form == Application->MainForm() && !Application->Terminated() && DisplayWatcher()) {
        DisplayWatcher()();
      }
      break;
    case WM_SETFOCUS:
      if (window.FocusChild != nullptr) {
        SetFocus(window.FocusChild);
        return 0;
      }
      break;
    case WM_MOVE:
    case WM_SIZE: {
      RECT outer;
      GetWindowRect(hwnd, &outer);
      form.BoundsChanged(outer.left, outer.top, outer.right - outer.left, outer.bottom - outer.top);
      break;
    }
    default:
      break;
  }
  return DefWindowProcW(hwnd, message, wParam, lParam);
}

// CreateWindowExW sends messages before it returns. WM_NCCREATE stores the Window pointer, but
// Hwnd is still null until CreateFormWindow sets it, so messages during creation get default
// processing and do not reach a half-made form.
LRESULT CALLBACK FormProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_NCCREATE) {
    const auto* create = reinterpret_cast<const CREATESTRUCTW*>(lParam);
    SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
  }
  Window* window = WindowOf(hwnd);
  if (window == nullptr || window->Hwnd == nullptr) {
    return DefWindowProcW(hwnd, message, wParam, lParam);
  }
  return Guarded(window->Component,
                 [&] { return FormMessage(*window, hwnd, message, wParam, lParam); });
}

// Forms get a window class named after their own class, as the class library does.
const wchar_t* RegisterFormClass(const std::wstring& name) {
  // Looking a name up adds it as false, so a registration that failed is tried again next time.
  // The returned pointer is into the map's key, which stays put because map nodes do not move and
  // the map is not freed.
  static auto* registered = new std::map<std::wstring, bool>;
  if (!(*registered)[name]) {
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof windowClass;
    windowClass.style = CS_DBLCLKS;
    windowClass.lpfnWndProc = FormProc;
    windowClass.hInstance = Instance();
    windowClass.hIcon = LoadIconW(Instance(), L"MAINICON");
    windowClass.hCursor = LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
    windowClass.lpszClassName = name.c_str();
    if (RegisterClassExW(&windowClass) == 0) {
      Fail("Cannot register the window class");
    }
    (*registered)[name] = true;
  }
  return registered->find(name)->first.c_str();
}

// Timers live on one hidden window, as WM_TIMER needs a window to go to.
std::map<UINT_PTR, TTimer*>& Timers() {
  // Keyed by the timer's id, which WM_TIMER brings in wParam.
  static auto* timers = new std::map<UINT_PTR, TTimer*>;
  return *timers;
}

LRESULT CALLBACK TimerProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message != WM_TIMER) {
    return DefWindowProcW(hwnd, message, wParam, lParam);
  }
  // KillTimer does not remove a WM_TIMER that is already queued. Such a message finds no entry
  // here and is dropped, and since ids count upwards it cannot hit a timer started later.
  auto timer = Timers().find(wParam);
  if (timer != Timers().end()) {
    // The pointer is copied out because the handler may stop its own timer, which erases the entry
    // and invalidates the iterator.
    TTimer* component = timer->second;
    Guarded(component, [component] { component->Timer(); });
  }
  return 0;
}

HWND TimerWindow() {
  // Made on first use. If creation throws, the static stays unset and the next call tries again;
  // the class then exists already, which does no harm as that result is not tested. HWND_MESSAGE
  // makes a message-only window, which is not shown and gets no broadcasts.
  static HWND window = [] {
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof windowClass;
    windowClass.lpfnWndProc = TimerProc;
    windowClass.hInstance = Instance();
    windowClass.lpszClassName = L"TiltkeysTimers";
    RegisterClassExW(&windowClass);
    HWND hwnd = CreateWindowExW(0, windowClass.lpszClassName, L"", 0, 0, 0, 0, 0, HWND_MESSAGE,
                                nullptr, Instance(), nullptr);
    if (hwnd == nullptr) {
      Fail("Cannot create the timer window");
    }
    return hwnd;
  }();
  return window;
}

// A paint box paints into a bitmap of its size, then shows it at once: nothing flickers.
void PaintBoxPaint(HWND hwnd, TPaintBox& box) {
  PAINTSTRUCT paint;
  // BeginPaint also marks the window as up to date; without it Windows would go on sending
  // WM_PAINT.
  HDC dc = BeginPaint(hwnd, &paint);
  RECT client;
  GetClientRect(hwnd, &client);
  HDC memory = CreateCompatibleDC(dc);
  HBITMAP bitmap = CreateCompatibleBitmap(dc, client.right, client.bottom);
  HGDIOBJ previous = SelectObject(memory, bitmap);
  widgetset::Canvas canvas{memory};
  box.Paint(&canvas);
  BitBlt(dc, 0, 0, client.right, client.bottom, memory, 0, 0, SRCCOPY);
  // The bitmap must be out of the DC before it can be deleted, so the original one goes back
  // first.
  SelectObject(memory, previous);
  DeleteObject(bitmap);
  DeleteDC(memory);
  EndPaint(hwnd, &paint);
}

LRESULT CALLBACK PaintBoxProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  Window* window = WindowOf(hwnd);
  // CreatePaintBoxWindow stores the pointer only after the window exists; a message before that
  // takes the default path.
  if (window != nullptr && message == WM_PAINT) {
    auto* box = static_cast<TPaintBox*>(window->Component);
    Guarded(box, [hwnd, box] { PaintBoxPaint(hwnd, *box); });
    return 0;
  }
  if (message == WM_ERASEBKGND) {
    return 1;  // the paint covers it all
  }
  return DefWindowProcW(hwnd, message, wParam, lParam);
}

const wchar_t* PaintBoxClass() {
  // The name is a string literal, so the pointer outlives the lambda. A throw leaves the static
  // unset, and the next paint box tries again.
  static const wchar_t* name = [] {
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof windowClass;
    windowClass.lpfnWndProc = PaintBoxProc;
    windowClass.hInstance = Instance();
    windowClass.hCursor = LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
    windowClass.lpszClassName = L"TPaintBox";
    if (RegisterClassExW(&windowClass) == 0) {
      Fail("Cannot register the window class");
    }
    return windowClass.lpszClassName;
  }();
  return name;
}

// A pen and a brush selected into a canvas for one drawing, then deleted.
class Drawing {
 public:
  // Members are initialised in declaration order, so pen_ and brush_ exist before they are
  // selected. A Clear pen or brush, or one that could not be created, is replaced by the stock
  // null object, which draws nothing.
  Drawing(HDC dc, const TPen& pen, const TBrush& brush)
      : dc_(dc),
        pen_(pen.Clear ? nullptr : CreatePen(PS_SOLID, pen.Width, ToRgb(pen.Color))),
        brush_(brush.Clear ? nullptr : CreateSolidBrush(ToRgb(brush.Color))),
        oldPen_(SelectObject(dc, pen_ != nullptr ? pen_ : GetStockObject(NULL_PEN))),
        oldBrush_(SelectObject(dc, brush_ != nullptr ? brush_ : GetStockObject(NULL_BRUSH))) {}
  ~Drawing() {
    // GDI objects must not be deleted while selected, so the old ones return first. Stock objects
    // were not stored in pen_ or brush_ and are therefore not deleted.
    SelectObject(dc_, oldPen_);
    SelectObject(dc_, oldBrush_);
    if (pen_ != nullptr) {
      DeleteObject(pen_);
    }
    if (brush_ != nullptr) {
      DeleteObject(brush_);
    }
  }
  // A copy would delete the same pen and brush twice.
  Drawing(const Drawing&) = delete;
  Drawing& operator=(const Drawing&) = delete;

 private:
  HDC dc_;
  HPEN pen_;
  HBRUSH brush_;
  HGDIOBJ oldPen_;
  HGDIOBJ oldBrush_;
};

// Needs a Window whose Parent already has its HWND. It owns that Window until the release at the
// end, so a throw on the way destroys it; afterwards the caller has it.
Window* CreateChild(const wchar_t* windowClass, DWORD style, TControl& control,
                    OwnedWindow window) {
  Window& parent = *window->Parent;
  HWND hwnd = CreateWindowExW(
      0, windowClass, Wide(control.Caption).c_str(), WS_CHILD | WS_VISIBLE | style, control.Left,
      control.Top, control.Width, control.Height, parent.Hwnd, nullptr, Instance(), nullptr);
  if (hwnd == nullptr) {
    Fail("Cannot create a control");
  }
  window->Hwnd = hwnd;
  // Entered before the font is made: if MakeFont throws, DestroyWindow takes the entry out again.
  parent.Controls[hwnd] = window.get();
  if (control.ParentFont) {
    window->Font = parent.Font;
  } else {
    window->Font = MakeFont(control.Font);
    window->OwnsFont = true;
  }
  // The control uses this handle without copying the font, so the font has to outlive the
  // control's HWND.
  SendMessageW(hwnd, WM_SETFONT, reinterpret_cast<WPARAM>(window->Font), FALSE);
  return window.release();
}

}  // namespace

namespace widgetset {

// Nothing to set up.
void Initialize() {}

std::optional<ScreenArea> WorkAreaAt(int left, int top, int width, int height) {
  const RECT placed{left, top, left + width, top + height};
  MONITORINFO info{};
  info.cbSize = sizeof info;
  if (!GetMonitorInfoW(MonitorFromRect(&placed, MONITOR_DEFAULTTONEAREST), &info)) {
    return std::nullopt;
  }
  return ScreenArea{info.rcWork.left, info.rcWork.top, info.rcWork.right, info.rcWork.bottom};
}

Window* CreateFormWindow(TForm& form) {
  // Holds the font and brush too, so a failure further down releases them.
  OwnedWindow window(new Window(Window::Kind::Form, form));
  window->Font = MakeFont(form.Font);
  window->OwnsFont = true;
  if ((form.Color & clSystemColor) != 0) {
    window->Background = GetSysColorBrush(static_cast<int>(form.Color & 0xFF));
  } else {
    window->Background = CreateSolidBrush(form.Color);
    window->OwnsBackground = true;
  }
  // Sizeable, with system menu and minimise and maximise boxes; where the form says, which is
  // inside the screen's work area.
  HWND hwnd =
      CreateWindowExW(0, RegisterFormClass(Wide(form.ClassName)), Wide(form.Caption).c_str(),
                      WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN, form.Left, form.Top, form.Width,
                      form.Height, nullptr, nullptr, Instance(), window.get());
  if (hwnd == nullptr) {
    Fail("Cannot create the window");
  }
  // From here on FormProc passes messages to FormMessage.
  window->Hwnd = hwnd;
  return window.release();
}

Window* CreateLabelWindow(TLabel& label, Window* parent) {
  OwnedWindow created(new Window(Window::Kind::Label, label, parent));
  created->TextColor = ToRgb(label.ShownFont().Color);
  Window* window = CreateChild(L"STATIC", SS_LEFT, label, std::move(created));
  HWND hwnd = window->Hwnd;
  if (label.AutoSize) {
    // As large as its caption in its font.
    HDC dc = GetDC(hwnd);
    // A fresh DC has the system font selected; measuring with that would give the wrong size.
    HGDIOBJ previous = SelectObject(dc, window->Font);
    // DT_CALCRECT draws nothing but grows this empty rectangle to the text's extent: a result of
    // (0, 0, 57, 13) makes the label 57 wide and 13 high.
    RECT text{0, 0, 0, 0};
    const std::wstring caption = Wide(label.Caption);
    DrawTextW(dc, caption.c_str(), static_cast<int>(caption.size()), &text,
              DT_CALCRECT | DT_LEFT | DT_SINGLELINE | DT_EXPANDTABS);
    SelectObject(dc, previous);
    ReleaseDC(hwnd, dc);
    label.Width = text.right - text.left;
    label.Height = text.bottom - text.top;
    // The label's own fields and the native window must agree. The flags make Windows ignore the
    // zero position and the null order.
    SetWindowPos(hwnd, nullptr, 0, 0, label.Width, label.Height,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  }
  return window;
}

Window* CreateButtonWindow(TButton& button, Window* parent) {
  Window* window = CreateChild(L"BUTTON", WS_TABSTOP | BS_PUSHBUTTON, button,
                               OwnedWindow(new Window(Window::Kind::Button, button, parent)));
  // The first button gets the focus unless a later one has TabOrder 0. With 2, 0 and 1 created in
  // that order, the second replaces the first and the third changes nothing.
  if (parent->FocusChild == nullptr || button.TabOrder == 0) {
    parent->FocusChild = window->Hwnd;
  }
  return window;
}

Window* CreatePaintBoxWindow(TPaintBox& paintBox, Window* parent) {
  Window* window = CreateChild(PaintBoxClass(), 0, paintBox,
                               OwnedWindow(new Window(Window::Kind::PaintBox, paintBox, parent)));
  // Only PaintBoxProc reads this pointer back; labels and buttons have system classes and are
  // found through the form's Controls.
  SetWindowLongPtrW(window->Hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(window));
  return window;
}

void SetWindowText(Window* window, const std::string& text) {
  SetWindowTextW(window->Hwnd, Wide(text).c_str());
}

void InvalidateWindow(Window* window) {
  // No erase is asked for, as a paint box replaces its whole area. Windows hands out WM_PAINT
  // ahead of WM_TIMER, and merges repeated invalidations into one paint.
  InvalidateRect(window->Hwnd, nullptr, FALSE);
}

void DrawShape(Canvas* canvas, Shape shape, int left, int top, int right, int bottom,
               const TPen& pen, const TBrush& brush) {
  // GDI leaves out the right and bottom edges: with a pen of width 1, (0, 0) to (10, 10) covers
  // pixels 0 to 9 each way. With a Clear pen a rectangle is one pixel smaller still in width and
  // height.
  const Drawing drawing(canvas->Dc, pen, brush);
  if (shape == Shape::Rectangle) {
    ::Rectangle(canvas->Dc, left, top, right, bottom);
  } else {
    ::Ellipse(canvas->Dc, left, top, right, bottom);
  }
}

void DrawPolygon(Canvas* canvas, const TPoint* points, int count, const TPen& pen,
                 const TBrush& brush) {
  const Drawing drawing(canvas->Dc, pen, brush);
  // Converted point by point, so TPoint need not share POINT's layout. Polygon joins the last
  // corner to the first itself.
  std::vector<POINT> corners;
  for (int i = 0; i < count; ++i) {
    corners.push_back({points[i].X, points[i].Y});
  }
  ::Polygon(canvas->Dc, corners.data(), count);
}

void DrawLine(Canvas* canvas, int x0, int y0, int x1, int y1, const TPen& pen) {
  // A line uses no brush, so a Clear one saves creating it. LineTo omits its end point: (0, 0) to
  // (5, 0) with width 1 sets x from 0 to 4.
  const Drawing drawing(canvas->Dc, pen, TBrush{0, true});
  MoveToEx(canvas->Dc, x0, y0, nullptr);
  ::LineTo(canvas->Dc, x1, y1);
}

void DrawText(Canvas* canvas, int x, int y, const std::string& text, const TFont& font) {
  HFONT handle = MakeFont(font);
  HGDIOBJ previous = SelectObject(canvas->Dc, handle);
  // Leaves the picture visible between the letters instead of filling a box behind them.
  SetBkMode(canvas->Dc, TRANSPARENT);
  SetTextColor(canvas->Dc, ToRgb(font.Color));
  const std::wstring wide = Wide(text);
  TextOutW(canvas->Dc, x, y, wide.c_str(), static_cast<int>(wide.size()));
  SelectObject(canvas->Dc, previous);
  DeleteObject(handle);
}

int TextWidth(Canvas* canvas, const std::string& text, const TFont& font) {
  HFONT handle = MakeFont(font);
  HGDIOBJ previous = SelectObject(canvas->Dc, handle);
  const std::wstring wide = Wide(text);
  SIZE size{};
  const bool measured =
      GetTextExtentPoint32W(canvas->Dc, wide.c_str(), static_cast<int>(wide.size()), &size) != 0;
  SelectObject(canvas->Dc, previous);
  DeleteObject(handle);
  return measured ? size.cx : 0;
}

// The order matters: first the parent forgets the control, then the native window goes, then the
// font and brush that it was using, and last the Window itself.
void DestroyWindow(Window* window) {
  if (window->Parent != nullptr) {
    window->Parent->Controls.erase(window->Hwnd);
    if (window->Parent->FocusChild == window->Hwnd) {
      window->Parent->FocusChild = nullptr;
    }
  }
  // IsWindow is false if the HWND has already gone, as a child's does when its parent is
  // destroyed.
  if (window->Hwnd != nullptr && IsWindow(window->Hwnd)) {
    if (window->Type == Window::Kind::Form || window->Type == Window::Kind::PaintBox) {
      // ::DestroyWindow sends further messages; with the pointer cleared they get default
      // processing and do not reach the component.
      SetWindowLongPtrW(window->Hwnd, GWLP_USERDATA, 0);
    }
    ::DestroyWindow(window->Hwnd);
  }
  if (window->OwnsFont) {
    DeleteObject(window->Font);
  }
  if (window->OwnsBackground) {
    DeleteObject(window->Background);
  }
  delete window;
}

void ShowWindow(Window* window) {
  ::ShowWindow(window->Hwnd, SW_SHOW);
  // Sends the pending WM_PAINT at once, without waiting for the loop.
  UpdateWindow(window->Hwnd);
}

void HideWindow(Window* window) {
  ::ShowWindow(window->Hwnd, SW_HIDE);
}

void SetBounds(Window* window, int left, int top, int width, int height) {
  SetWindowPos(window->Hwnd, nullptr, left, top, width, height, SWP_NOZORDER | SWP_NOACTIVATE);
}

int ClientWidth(Window* form) {
  RECT client{};
  GetClientRect(form->Hwnd, &client);
  return client.right - client.left;
}

bool ShowTrayIcon(Window* window, TrayMenu menu, const TrayLook& look, std::string& why) {
  if (!TheTrayIcon().Show(window->Hwnd, std::move(menu), look)) {
    why = "the notification area did not take the icon";
    return false;
  }
  return true;
}

void SetTrayLook(const TrayLook& look) {
  TheTrayIcon().Set(look);
}

void RemoveTrayIcon() {
  TheTrayIcon().Remove();
}

void StartTimer(TTimer& timer) {
  static UINT_PTR nextId = 1;
  const UINT_PTR id = nextId++;
  // Ids start at 1, which leaves 0 in NativeId to mean that no timer runs. The map entry can
  // follow SetTimer, because WM_TIMER arrives only when this thread next fetches messages.
  if (SetTimer(TimerWindow(), id, timer.Interval(), nullptr) == 0) {
    Fail("Not enough timers available");
  }
  Timers()[id] = &timer;
  timer.NativeId = static_cast<unsigned>(id);
}

void StopTimer(TTimer& timer) {
  KillTimer(TimerWindow(), timer.NativeId);
  Timers().erase(timer.NativeId);
  timer.NativeId = 0;
}

void RunLoop() {
  MSG message;
  // GetMessageW gives 0 for WM_QUIT and -1 for an error, and both end the loop. The null window
  // takes in messages for all of this thread's windows, the timer window among them.
  while (GetMessageW(&message, nullptr, 0, 0) > 0) {
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
}

void PostQuit() {
  PostQuitMessage(0);
}

void ShowErrorBox(const std::string& text, const std::string& caption) {
  // The active window becomes the owner and is disabled while the box is open; with none active
  // the box has no owner. The box runs its own message loop, so timers and paints go on behind it.
  MessageBoxW(GetActiveWindow(), Wide(text).c_str(), Wide(caption).c_str(), MB_OK | MB_ICONERROR);
}

void ShowInfoBox(const std::string& text, const std::string& caption) {
  MessageBoxW(GetActiveWindow(), Wide(text).c_str(), Wide(caption).c_str(),
              MB_OK | MB_ICONINFORMATION);
}

RequestOutcome SendRequest(const std::string& formClass, const std::string& caption,
                           const std::string& name) {
  HWND running = FindWindowW(Wide(formClass).c_str(), Wide(caption).c_str());
  // The name is registered only if a window was found. A failed registration gives 0 too and so
  // also counts as none running.
  const UINT message = running != nullptr ? RegisterWindowMessageW(Wide(name).c_str()) : 0;
  if (message == 0) {
    return RequestOutcome::NoneRunning;
  }
  DWORD_PTR answer = 0;
  // A hung program ends the wait early. If the request is taken, the call succeeds with answer 1;
  // a closing program answers 0, and a timeout makes the call itself return 0, so both of these
  // give NoAnswer.
  const LRESULT sent = SendMessageTimeoutW(running, message, 0, 0, SMTO_ABORTIFHUNG | SMTO_BLOCK,
                                           kRequestWait, &answer);
  return sent != 0 && answer == kRequestTaken ? RequestOutcome::Taken : RequestOutcome::NoAnswer;
}

void ListenForRequest(const std::string& name, std::function<void()> handler) {
  // Windows gives the same number for the same name to each program in the session, which is how
  // the two starts agree. A second handler for a name would not be reached, since ListenedFor
  // stops at the first.
  Listened().push_back({RegisterWindowMessageW(Wide(name).c_str()), std::move(handler)});
}

ScreenRotation ReadScreenRotation(Window* window) {
  return win32::DisplayRotation(window != nullptr ? window->Hwnd : nullptr);
}

void WatchScreenRotation(std::function<void()> changed) {
  // Replaces an earlier watcher; an empty function ends the watching, as FormMessage tests it
  // before the call.
  DisplayWatcher() = std::move(changed);
}

FrontWindow ReadFrontWindow() {
  return win32::ReadFrontWindow();
}

win32::FrontWatch& TheFrontWatch() {
  static win32::FrontWatch watch;
  return watch;
}

void WatchFrontWindow(std::function<void(const FrontWindow&)> changed) {
  TheFrontWatch().Watch(std::move(changed));
}

void LookAtFrontWindow() {
  TheFrontWatch().Look();
}

void BringToFront(Window* window) {
  ::ShowWindow(window->Hwnd, SW_SHOWNORMAL);
  ::SetForegroundWindow(window->Hwnd);
}

std::string ProgramName() {
  wchar_t path[MAX_PATH];
  const DWORD length = GetModuleFileNameW(nullptr, path, MAX_PATH);
  std::wstring name(path, length);
  // "C:\Tools\App.v2.exe" becomes "App.v2.exe" and then "App.v2". With no separator npos + 1 wraps
  // to 0 and keeps the whole name; with no dot npos keeps it to the end.
  name = name.substr(name.find_last_of(L"\\/") + 1);
  return Utf8(name.substr(0, name.rfind(L'.')));
}

std::optional<std::string> FindFormResource(const std::string& name) {
  HRSRC resource = FindResourceW(nullptr, Wide(name).c_str(), RT_RCDATA);
  if (resource == nullptr) {
    return std::nullopt;
  }
  HGLOBAL loaded = LoadResource(nullptr, resource);
  const void* data = loaded != nullptr ? LockResource(loaded) : nullptr;
  if (data == nullptr) {
    return std::nullopt;
  }
  // Resource data has no terminator, so its size sets the length. The string is a copy, and the
  // loaded resource needs no release.
  return std::string(static_cast<const char*>(data), SizeofResource(nullptr, resource));
}

}  // namespace widgetset
