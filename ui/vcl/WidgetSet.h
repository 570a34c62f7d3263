// What the class library asks of the window system. Each back end (win32, gtk, headless)
// implements these; the build links exactly one.
#pragma once

#include <functional>
#include <optional>
#include <string>

class TForm;
class TLabel;
class TButton;
class TTimer;
class TPaintBox;
struct TPen;
struct TBrush;
struct TPoint;
struct TFont;

namespace widgetset {

struct Window;  // a native window, as the back end defines it

// The back end's own start-up, from TApplication::Initialize.
void Initialize();

// The work area (the screen less its taskbar and panels) of the screen that a window at this
// place and of this size would be on, its right and bottom edges outside it; none where the
// window system does not say.
struct ScreenArea {
  int Left = 0;
  int Top = 0;
  int Right = 0;
  int Bottom = 0;
};
std::optional<ScreenArea> WorkAreaAt(int left, int top, int width, int height);

// The form's top-level window, created hidden, at the form's place and size; then its
// controls as children.
Window* CreateFormWindow(TForm& form);
Window* CreateLabelWindow(TLabel& label, Window* parent);
Window* CreateButtonWindow(TButton& button, Window* parent);
Window* CreatePaintBoxWindow(TPaintBox& paintBox, Window* parent);
void DestroyWindow(Window* window);
void ShowWindow(Window* window);
void HideWindow(Window* window);
// A new place and size: a control's in its parent's client area, a form's on the screen, frame
// included.
void SetBounds(Window* window, int left, int top, int width, int height);
// The width inside a form's frame, that its controls have.
int ClientWidth(Window* form);
void SetWindowText(Window* window, const std::string& text);
// The window's picture is out of date: it is painted again once control is back in the loop,
// before the next timer event (one paint for any number of these meanwhile).
void InvalidateWindow(Window* window);

// A paint box's drawing, while it paints (TPaintBox::Paint hands over the canvas), in its own
// pixels: a rectangle or an ellipse inside (left, top) to (right, bottom), that corner outside;
// a polygon; a line from one point to just before the other; text from its top left.
struct Canvas;
enum class Shape { Rectangle, Ellipse };
void DrawShape(Canvas* canvas, Shape shape, int left, int top, int right, int bottom,
               const TPen& pen, const TBrush& brush);
void DrawPolygon(Canvas* canvas, const TPoint* points, int count, const TPen& pen,
                 const TBrush& brush);
void DrawLine(Canvas* canvas, int x0, int y0, int x1, int y1, const TPen& pen);
void DrawText(Canvas* canvas, int x, int y, const std::string& text, const TFont& font);
// How wide `text` is drawn in `font`, in pixels.
int TextWidth(Canvas* canvas, const std::string& text, const TFont& font);

// A periodic timer of the GUI thread: the loop calls TTimer::Timer when it falls due.
void StartTimer(TTimer& timer);
void StopTimer(TTimer& timer);

// Dispatches events until a quit request is taken; PostQuit places that request.
void RunLoop();
void PostQuit();

// The modal error box: error icon, one OK button.
void ShowErrorBox(const std::string& text, const std::string& caption);
// The modal message box for information: information icon, one OK button.
void ShowInfoBox(const std::string& text, const std::string& caption);

// Brings the window to the front, shown.
void BringToFront(Window* window);

// Requests between two starts of a program: a message that carries nothing, known by a name
// that the window system registers (Windows: a registered window message). SendRequest sends
// it to the main form of the program that already runs, found by its class and caption (where
// several run, the first found gets it), and waits up to kRequestWait for its answer: taken,
// none runs, or no answer (a program that hangs or is stopped, or is closing and takes none).
// ListenForRequest (once for each name) hands each one that reaches this program's main form to
// its `handler`, while
// the application runs, and answers it. Window systems that find no windows by class and
// caption (X11, Wayland) have no such requests: there none runs and ListenForRequest hears
// nothing.
enum class RequestOutcome { Taken, NoneRunning, NoAnswer };
inline constexpr unsigned kRequestWait = 1000;  // milliseconds
RequestOutcome SendRequest(const std::string& formClass, const std::string& caption,
                           const std::string& name);
void ListenForRequest(const std::string& name, std::function<void()> handler);

// The picture's rotation on a display, in quarter turns counted as RandR, Wayland's wl_output
// transform and Windows' DMDO_* count them (1: RandR's "left", the picture's top at the
// display's left edge), and where it was read ("RandR eDP-1"). The display is the one that
// `window` is on; with no window (null), the machine's own panel, else the first. Unknown where
// the window system does not tell, or there is no display: then 0, and `From` says why.
struct ScreenRotation {
  bool Known = false;
  int QuarterTurns = 0;
  std::string From;
};
ScreenRotation ReadScreenRotation(Window* window);
// Calls `changed`, while the application runs, whenever a display's rotation may have changed
// (Windows: WM_DISPLAYCHANGE; X11: RandR's notifies; Wayland: an output's new geometry).
void WatchScreenRotation(std::function<void()> changed);

// The window in front, that the keys go to, as the desktop names it: X11's WM_CLASS (its
// instance and class), Wayland's app_id (in Class), or the file name of the process that owns
// Windows' foreground window (in Class). Where the desktop does not say, From is Unknown and Why
// says why. Ours: one of this program's own windows or boxes.
struct FrontWindow {
  enum class Source { Unknown, X11, Wayland, Windows };
  Source From = Source::Unknown;
  std::string Instance;
  std::string Class;
  bool Ours = false;
  std::string Why;
};
FrontWindow ReadFrontWindow();
// Calls `changed` with the window in front, while the application runs, whenever another
// comes in front. X11 and Wayland say so with an event. Windows does not (Wine never sends
// EVENT_SYSTEM_FOREGROUND): there LookAtFrontWindow, called on every tick, compares the
// foreground window, one call, and calls `changed` where it is another.
void WatchFrontWindow(std::function<void(const FrontWindow&)> changed);
void LookAtFrontWindow();

// The program's icon in the desktop's notification area (the tray), and its menu: "Pause"
// (checked while paused), "Level here", "Show window" and "Quit", each item calling its handler
// from the event loop. Showing the window is also the icon's own action (a double click on
// Windows, an activation of the StatusNotifierItem). Where the open menu takes the keyboard's
// focus (Windows), Opened says so before it opens and after it closes.
struct TrayMenu {
  std::function<void()> Pause;
  std::function<void()> Level;
  std::function<void()> Show;
  std::function<void()> Quit;
  std::function<void(bool open)> Opened;
};
// What the icon shows: its picture for the state, the Pause item's check, and the tooltip.
struct TrayLook {
  enum class State { Steering, Paused, NoSensor };
  State Is = State::Steering;
  bool Paused = false;
  std::string Tip;
  bool operator==(const TrayLook&) const = default;
};
// Shows the icon, for `window`'s program; false, with `why`, where the
// desktop has no tray to show it in (Linux: no StatusNotifierItem host on the session bus).
bool ShowTrayIcon(Window* window, TrayMenu menu, const TrayLook& look, std::string& why);
// The icon's look from now on.
void SetTrayLook(const TrayLook& look);
// The icon goes, once the program's loop has ended.
void RemoveTrayIcon();

// The running program's file name, without folder or extension.
std::string ProgramName();

// The form description resource of that name, if the program carries one.
std::optional<std::string> FindFormResource(const std::string& name);

}  // namespace widgetset
