// The headless back end: the class library over a deterministic event loop with a test clock.
//
// Tests schedule input and requests at virtual times; Run then advances the clock, fires the
// timers that fall due and dispatches events in the order a Windows message loop takes them:
// posted messages, then a pending quit, then user input, then timers. Windows are records
// that tests read; error boxes are recorded and, if a test asks, stay up for a while in a
// modal loop of their own.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "ui/vcl/Graphics.h"
#include "ui/vcl/WidgetSet.h"

class TComponent;

namespace widgetset {

// What a paint box drew in its last paint, in order: a shape by its two corners (the second
// outside it), a polygon by its corners, a line by its ends, text by its top left.
struct DrawOp {
  enum class Kind { Rectangle, Ellipse, Polygon, Line, Text };

  Kind Type;
  std::vector<TPoint> Points;
  TPen Pen;
  TBrush Brush;
  std::string Text;
};

struct Window {
  enum class Kind { Form, Label, Button, PaintBox };

  Kind Type;
  TComponent* Component;
  Window* Parent;
  std::string Text;
  int Left, Top, Width, Height;
  TFont Font;
  TColor Color;  // the background, for the form
  bool Visible;
  bool Invalid = false;  // paint boxes: to be painted before the next timer event
  int Paints = 0;
  std::vector<DrawOp> Drawn;  // the last paint's
};

}  // namespace widgetset

namespace headless {

using Millis = std::int64_t;

// Virtual time since Reset, in milliseconds.
Millis Now();

enum class Input {
  Click,            // the mouse on a button (target: its name)
  KeyboardClick,    // the space bar on the focused button (target: its name)
  CloseBox,         // the main window's close box
  SystemMenuClose,  // Close in its system menu
  AltF4,
  Resize,         // the frame dragged to a new size
  TaskbarClose,   // Close on the taskbar button: a request posted to the application
  PostedClose,    // a close request posted to the main window by another program
  Request,        // posted by another start of the program (target: the request's name)
  DisplayChange,  // a display's settings changed (WM_DISPLAYCHANGE): what WatchScreenRotation hears
  // The shell's messages for the tray's icon: a right click on it, a double click, and
  // TaskbarCreated, which a new Explorer broadcasts.
  TrayRightClick,
  TrayDoubleClick,
  TaskbarCreated,
};

struct ScheduledInput {
  ScheduledInput(Input kind = Input::Click, std::string target = {}, int width = 0, int height = 0)
      : Kind(kind), Target(std::move(target)), Width(width), Height(height) {}

  Input Kind;
  std::string Target;  // a button's name, for clicks; a request's name
  int Width;           // the new size, for Resize
  int Height;
};

void Schedule(Millis at, ScheduledInput input);
// Runs `probe` from the loop at that time, as a posted message would.
void ScheduleProbe(Millis at, std::function<void()> probe);

// Called from inside a handler: the handler takes this long.
void Busy(Millis duration);

// Whether SendRequest finds another program running (default: none) and whether that one
// answers (default: it does), and the requests it has sent since Reset.
void SetAnotherProgramRunning(bool running, bool answers = true);
int RequestsSent();
const std::string& RequestFormClass();  // the class that the last request looked for
const std::string& RequestName();       // the last request's name, sent or listened for

// Replaces (or adds) a form description resource until the next Reset.
void SetFormResource(const std::string& name, std::string text);

struct ErrorBox {
  std::string Text;
  std::string Caption;
  Millis At;
  bool Information = false;  // the information icon, not the error icon
};
const std::vector<ErrorBox>& ErrorBoxes();
// From now on an error box stays up this long before it is dismissed (default 0: at once),
// and runs its own modal loop meanwhile.
void SetErrorBoxShownFor(Millis duration);

// Live windows, in the order created.
std::vector<const widgetset::Window*> Windows();
int RunningTimers();

// A run that reaches this virtual time is stopped as a failure (default: 24 hours).
void SetTimeLimit(Millis limit);

// The screen's work area that windows open in (default 0, 0 to 1280, 1024); none: not known.
void SetWorkArea(std::optional<widgetset::ScreenArea> area);

// A new application object and a new world: clock at 0, nothing scheduled, no windows.
void Reset();

}  // namespace headless
