/*
 * Runs the class library with no display, against a virtual clock. One World object holds the
 * clock, the queues, the timers and the window records; the library changes it through the
 * widgetset functions, and tests set it up and read it through the headless ones. RunLoop, or
 * RunModal while an error box is up, moves scheduled events that have fallen due into a posted or
 * an input queue, handles one thing a turn and, when nothing is left, jumps the clock to the next
 * due time. Apart from Reset, the clock moves only in Idle and Busy, so the machine's speed has no
 * effect on it.
 */
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <map>
#include <memory>

#include "ui/headless/Headless.h"
#include "ui/vcl/EmbeddedResources.h"
#include "ui/vcl/Forms.h"
#include "ui/win32/FrontWindow.h"
#include "ui/win32/ScreenRotation.h"
#include "ui/win32/Tray.h"

namespace widgetset {

// Lives on PaintOne's stack for one paint, so a paint handler must not keep a pointer to it.
struct Canvas {
  Window* Box;
};

}  // namespace widgetset

namespace {

using headless::Millis;

struct Timer {
  // Not owned. StopTimer has to take the entry out before the component goes, as FireTimer calls
  // through this pointer.
  TTimer* Component;
  Millis Due;
};

struct Scheduled {
  Millis At;
  headless::ScheduledInput Input;
  // When set, it is run and Input is not looked at.
  std::function<void()> Probe;
};

struct World {
  Millis Now = 0;
  Millis Limit = 24 * 60 * 60 * 1000;
  std::vector<Scheduled> Schedule;  // not yet due, in time order
  // Due probes and the kinds that IsPosted names. They go ahead of a pending quit and of Input,
  // and RunModal takes from this queue alone.
  std::deque<Scheduled> Posted;
  std::deque<Scheduled> Input;
  // A flag, not a queue entry: however often PostQuit is called, one RunLoop ends.
  bool QuitPosted = false;
  std::map<unsigned, Timer> Timers;
  unsigned NextTimerId = 1;
  // Held by pointer, so that a Window* given out stays valid when the vector grows.
  std::vector<std::unique_ptr<widgetset::Window>> Windows;
  std::map<std::string, std::string> Resources;
  std::vector<headless::ErrorBox> ErrorBoxes;
  Millis ErrorBoxShownFor = 0;
  bool AnotherProgramRunning = false;
  bool AnotherProgramAnswers = true;
  int RequestsSent = 0;
  std::string RequestFormClass;
  std::string RequestName;
  std::map<std::string, std::function<void()>> RequestHandlers;
  std::function<void()> DisplayWatcher;
  win32::FrontWatch FrontWatch;
  std::unique_ptr<win32::TrayIcon> Tray = std::make_unique<win32::TrayIcon>();
  std::optional<widgetset::ScreenArea> WorkArea = widgetset::ScreenArea{0, 0, 1280, 1024};
};

// A side of a window's frame, as Windows' own: what its client area is the less.
constexpr int kFrame = 4;

// Never destroyed: the application object, which outlives every other static, still calls
// in here when the program ends.
World& TheWorld() {
  static World* world = new World;
  return *world;
}

// Decides both the queue an event joins and whether a hidden main form still gets it. A kind not
// named here counts as user input: it waits behind a quit and behind an error box, and is dropped
// while the form is hidden.
bool IsPosted(headless::Input kind) {
  using headless::Input;
  return kind == Input::TaskbarClose || kind == Input::PostedClose || kind == Input::Request ||
         kind == Input::DisplayChange || kind == Input::TrayRightClick ||
         kind == Input::TrayDoubleClick || kind == Input::TaskbarCreated;
}

// Ends the process instead of throwing: Idle may be running in an error box opened by a handler,
// and Deliver's catch would hand an exception to the application as that handler's own.
[[noreturn]] void Stop(const char* why) {
  std::fprintf(stderr, "headless event loop at %lld ms: %s\n",
               static_cast<long long>(TheWorld().Now), why);
  std::abort();
}

widgetset::Window* NewWindow(widgetset::Window window) {
  TheWorld().Windows.push_back(std::make_unique<widgetset::Window>(window));
  return TheWorld().Windows.back().get();
}

// Null if there is no main form, no component of that name, or one that is not a button; Deliver
// then drops the click.
TButton* FindButton(const std::string& name) {
  TForm* form = Application->MainForm();
  return form != nullptr ? dynamic_cast<TButton*>(form->FindComponent(name)) : nullptr;
}

void Deliver(const Scheduled& event) {
  using headless::Input;
  TForm* form = Application->MainForm();
  TObject* sender = form;
  try {
    // Before the check for a form, so a probe runs even with no main form.
    if (event.Probe) {
      event.Probe();
      return;
    }
    if (form == nullptr || (!form->Visible && !IsPosted(event.Input.Kind))) {
      return;  // nothing on screen to take it; a message reaches a hidden window all the same
    }
    switch (event.Input.Kind) {
      case Input::Click:
      case Input::KeyboardClick:
        if (TButton* button = FindButton(event.Input.Target)) {
          // Set before the click, so that an exception from it is reported with the button as its
          // sender, not the form.
          sender = button;
          button->Click();
        }
        break;
      case Input::CloseBox:
      case Input::SystemMenuClose:
      case Input::AltF4:
      case Input::PostedClose:
        form->Close();
        break;
      case Input::TaskbarClose:
        // Addressed to the application, which passes it to its main form.
        Application->MainForm()->Close();
        break;
      case Input::Request:
        // A name that nobody listens for, or a request that comes after termination, is dropped
        // without a word.
        if (auto handler = TheWorld().RequestHandlers.find(event.Input.Target);
            !Application->Terminated() && handler != TheWorld().RequestHandlers.end()) {
          handler->second();
        }
        break;
      case Input::TrayRightClick:
        TheWorld().Tray->Message(win32::kTrayMessage, WM_RBUTTONUP);
        break;
      case Input::TrayDoubleClick:
        TheWorld().Tray->Message(win32::kTrayMessage, WM_LBUTTONDBLCLK);
        break;
      case Input::TaskbarCreated:
        TheWorld().Tray->Message(RegisterWindowMessageW(L"TaskbarCreated"), 0);
        break;
      case Input::DisplayChange:
        if (!Application->Terminated() && TheWorld().DisplayWatcher) {
          TheWorld().DisplayWatcher();
        }
        break;
      case Input::Resize:
        // The record changes first, so ClientWidth already gives the new size to whatever
        // BoundsChanged sets off.
        form->Handle->Width = event.Input.Width;
        form->Handle->Height = event.Input.Height;
        form->BoundsChanged(form->Left, form->Top, event.Input.Width, event.Input.Height);
        break;
    }
  } catch (...) {
    Application->HandleException(sender);
  }
}

// Moves what has fallen due into the queues; the schedule is kept in time order.
void ReleaseDue() {
  World& world = TheWorld();
  auto due = world.Schedule.begin();
  // Each queue keeps the schedule's order, but not the two together: with a click and then a
  // request both set for 100, the request is delivered first, from Posted.
  while (due != world.Schedule.end() && due->At <= world.Now) {
    (due->Probe || IsPosted(due->Input.Kind) ? world.Posted : world.Input).push_back(*due);
    ++due;
  }
  world.Schedule.erase(world.Schedule.begin(), due);
}

// Later than everything already scheduled for the same time.
void Add(Scheduled event) {
  auto& schedule = TheWorld().Schedule;
  // The upper bound lies past equal times: with 10, 20, 20, 30 scheduled, a new 20 goes just
  // before the 30. ReleaseDue needs this order, as it stops at the first event not yet due.
  schedule.insert(std::upper_bound(schedule.begin(), schedule.end(), event.At,
                                   [](Millis at, const Scheduled& other) { return at < other.At; }),
                  std::move(event));
}

// The longest overdue timer, or null. At 100, one due at 90 goes before one due at 100; on a tie
// the lower id wins, which is the timer started first.
Timer* DueTimer() {
  Timer* due = nullptr;
  for (auto& [id, timer] : TheWorld().Timers) {
    if (timer.Due <= TheWorld().Now && (due == nullptr || timer.Due < due->Due)) {
      due = &timer;
    }
  }
  return due;
}

// Takes the first event off the queue, then delivers it (which may queue more).
void DeliverFirst(std::deque<Scheduled>& queue) {
  // Copied and popped before delivery: a handler may open an error box, whose loop takes from the
  // same queue and would otherwise deliver this event again.
  const Scheduled event = queue.front();
  queue.pop_front();
  Deliver(event);
}

// Due moves on before the handler runs, or an error box opened by the handler would find this
// timer still due and fire it again. A 50 ms timer due at 100 but fired at 130 is next due at 180,
// not 150.
void FireTimer(Timer& timer) {
  // The next period counts from now: a late tick is not made up for.
  timer.Due = TheWorld().Now + timer.Component->Interval();
  // Taken out of the entry first, as the handler may stop its timer, which erases what the
  // reference points to.
  TTimer* component = timer.Component;
  Guarded(component, [component] { component->Timer(); });
}

// Waits, in virtual time, for the next thing to happen, or until `until` if that is sooner.
void Idle(Millis until = -1) {
  // A negative time means none found yet. With an event at 500, a timer at 300 and a limit of 400,
  // the clock goes to 300.
  World& world = TheWorld();
  Millis next = until;
  if (!world.Schedule.empty()) {
    next = next < 0 ? world.Schedule.front().At : std::min(next, world.Schedule.front().At);
  }
  for (const auto& [id, timer] : world.Timers) {
    next = next < 0 ? timer.Due : std::min(next, timer.Due);
  }
  // Reached from RunLoop only, since RunModal passes a time to wait until.
  if (next < 0) {
    Stop("nothing scheduled and no timer: the loop would wait forever");
  }
  world.Now = std::max(world.Now, next);
  // The limit is checked only when the loop waits, so a handler that calls Busy past it is stopped
  // at the next wait.
  if (world.Now >= world.Limit) {
    Stop("time limit reached");
  }
}

// The error box's own loop, as MessageBox runs one until the box is dismissed: posted requests
// and timers go on, while input waits, as the box's owner is disabled meanwhile. A quit
// request stays pending for the outer loop.
void RunModal(Millis until) {
  // The end is checked last, so what falls due at that very moment still runs: for a box opened at
  // 1000 and shown for 500, a timer due at 1500 fires before the box goes. Nothing is painted
  // meanwhile.
  World& world = TheWorld();
  for (;;) {
    ReleaseDue();
    if (!world.Posted.empty()) {
      DeliverFirst(world.Posted);
    } else if (Timer* timer = DueTimer()) {
      FireTimer(*timer);
    } else if (world.Now >= until) {
      return;
    } else {
      Idle(until);
    }
  }
}

// Paints the first paint box that is out of date on a form that is shown, as a message loop
// sends WM_PAINT once the queue holds no input; true if it painted one.
bool PaintOne() {
  for (const auto& window : TheWorld().Windows) {
    if (window->Type == widgetset::Window::Kind::PaintBox && window->Invalid &&
        window->Parent->Visible) {
      // Cleared before painting, so that an invalidation made by the paint handler itself leads to
      // another paint.
      window->Invalid = false;
      window->Drawn.clear();
      ++window->Paints;
      auto* box = static_cast<TPaintBox*>(window->Component);
      widgetset::Canvas canvas{window.get()};
      Guarded(box, [box, &canvas] { box->Paint(&canvas); });
      // One a call: the handler may have added or removed windows, which would upset the
      // iteration, and new messages get their turn before the next paint.
      return true;
    }
  }
  return false;
}

}  // namespace

namespace widgetset {

// Nothing to set up.
void Initialize() {}

// The values go by position, so they must follow the order of Window's fields; the last four are
// Visible, Invalid, Paints and Drawn. A form starts hidden, until ShowWindow or BringToFront.
Window* CreateFormWindow(TForm& form) {
  return NewWindow({Window::Kind::Form,
                    &form,
                    nullptr,
                    form.Caption,
                    form.Left,
                    form.Top,
                    form.Width,
                    form.Height,
                    form.Font,
                    form.Color,
                    false,
                    false,
                    0,
                    {}});
}

// Marked visible from the start; whether it can be seen depends on its form. The background is
// copied from the parent's record now.
Window* CreateLabelWindow(TLabel& label, Window* parent) {
  return NewWindow({Window::Kind::Label,
                    &label,
                    parent,
                    label.Caption,
                    label.Left,
                    label.Top,
                    label.Width,
                    label.Height,
                    label.ShownFont(),
                    parent->Color,
                    true,
                    false,
                    0,
                    {}});
}

Window* CreateButtonWindow(TButton& button, Window* parent) {
  return NewWindow({Window::Kind::Button,
                    &button,
                    parent,
                    button.Caption,
                    button.Left,
                    button.Top,
                    button.Width,
                    button.Height,
                    button.ShownFont(),
                    clBtnFace,
                    true,
                    false,
                    0,
                    {}});
}

// Starts out of date, so the first paint comes without a call to InvalidateWindow, once the form
// is shown.
Window* CreatePaintBoxWindow(TPaintBox& paintBox, Window* parent) {
  Window* window = NewWindow({Window::Kind::PaintBox,
                              &paintBox,
                              parent,
                              "",
                              paintBox.Left,
                              paintBox.Top,
                              paintBox.Width,
                              paintBox.Height,
                              paintBox.ShownFont(),
                              parent->Color,
                              true,
                              true,
                              0,
                              {}});
  return window;
}

void SetWindowText(Window* window, const std::string& text) {
  window->Text = text;
}

// Only marks the record; several calls before the loop gets to PaintOne give one paint.
void InvalidateWindow(Window* window) {
  window->Invalid = true;
}

// Recorded just as passed, with no clipping or inset, so even an empty shape leaves an entry.
void DrawShape(Canvas* canvas, Shape shape, int left, int top, int right, int bottom,
               const TPen& pen, const TBrush& brush) {
  canvas->Box->Drawn.push_back(
      {shape == Shape::Rectangle ? DrawOp::Kind::Rectangle : DrawOp::Kind::Ellipse,
       {{left, top}, {right, bottom}},
       pen,
       brush,
       ""});
}

void DrawPolygon(Canvas* canvas, const TPoint* points, int count, const TPen& pen,
                 const TBrush& brush) {
  canvas->Box->Drawn.push_back({DrawOp::Kind::Polygon, {points, points + count}, pen, brush, ""});
}

void DrawLine(Canvas* canvas, int x0, int y0, int x1, int y1, const TPen& pen) {
  canvas->Box->Drawn.push_back({DrawOp::Kind::Line, {{x0, y0}, {x1, y1}}, pen, TBrush{}, ""});
}

void DrawText(Canvas* canvas, int x, int y, const std::string& text, const TFont&) {
  canvas->Box->Drawn.push_back({DrawOp::Kind::Text, {{x, y}}, TPen{}, TBrush{}, text});
}

// Bytes of the form 10xxxxxx continue a UTF-8 character and are not counted: "Né" is three bytes
// but two characters, so 14 pixels.
int TextWidth(Canvas*, const std::string& text, const TFont&) {
  // Seven pixels a character, the view's font's widest but for a few capitals.
  return 7 * static_cast<int>(std::count_if(text.begin(), text.end(),
                                            [](char c) { return (c & 0xC0) != 0x80; }));
}

// The window must still be in the list, as erasing at the end is undefined. Its record is freed
// here, and pointers to it with it.
void DestroyWindow(Window* window) {
  auto& windows = TheWorld().Windows;
  windows.erase(std::find_if(windows.begin(), windows.end(),
                             [window](const auto& live) { return live.get() == window; }));
}

void ShowWindow(Window* window) {
  window->Visible = true;
}

void HideWindow(Window* window) {
  window->Visible = false;
}

// Changes the record alone; BoundsChanged is called for a Resize input, not from here.
void SetBounds(Window* window, int left, int top, int width, int height) {
  window->Left = left;
  window->Top = top;
  window->Width = width;
  window->Height = height;
}

// The frame takes 4 on each side: a form 300 wide has 292 inside.
int ClientWidth(Window* form) {
  return form->Width - 2 * kFrame;
}

bool ShowTrayIcon(Window* window, TrayMenu menu, const TrayLook& look, std::string& why) {
  if (!TheWorld().Tray->Show(reinterpret_cast<HWND>(window), std::move(menu), look)) {
    why = "the notification area did not take the icon";
    return false;
  }
  return true;
}

void SetTrayLook(const TrayLook& look) {
  TheWorld().Tray->Set(look);
}

void RemoveTrayIcon() {
  TheWorld().Tray->Remove();
}

// The first tick comes after a whole interval: started at 200 with 50, it is due at 250. Ids begin
// at 1, which leaves 0 for a stopped timer.
void StartTimer(TTimer& timer) {
  World& world = TheWorld();
  timer.NativeId = world.NextTimerId++;
  world.Timers[timer.NativeId] = {&timer, world.Now + timer.Interval()};
}

// Stopping a timer that does not run changes nothing, as no entry has id 0.
void StopTimer(TTimer& timer) {
  TheWorld().Timers.erase(timer.NativeId);
  timer.NativeId = 0;
}

// Starts over after each event, so a message that a handler's work makes due goes ahead of input
// already waiting.
void RunLoop() {
  World& world = TheWorld();
  for (;;) {
    ReleaseDue();
    if (!world.Posted.empty()) {
      DeliverFirst(world.Posted);
    } else if (world.QuitPosted) {
      // Cleared so that the loop can be run again. Input still queued stays there for that next
      // run.
      world.QuitPosted = false;
      return;
    } else if (!world.Input.empty()) {
      DeliverFirst(world.Input);
    } else if (PaintOne()) {
      continue;
    } else if (Timer* timer = DueTimer()) {
      FireTimer(*timer);
    } else {
      Idle();
    }
  }
}

void PostQuit() {
  TheWorld().QuitPosted = true;
}

void ShowErrorBox(const std::string& text, const std::string& caption) {
  World& world = TheWorld();
  // Recorded before the box's loop runs, so a probe during it already finds the box in the list.
  world.ErrorBoxes.push_back({text, caption, world.Now});
  if (world.ErrorBoxShownFor > 0) {
    RunModal(world.Now + world.ErrorBoxShownFor);
  }
}

// Joins the same list as the errors, but returns at once whatever SetErrorBoxShownFor has set.
void ShowInfoBox(const std::string& text, const std::string& caption) {
  World& world = TheWorld();
  world.ErrorBoxes.push_back({text, caption, world.Now, true});
}

// The class and name are noted even when no other program runs; the count goes up only when one
// does, whether or not it answers.
RequestOutcome SendRequest(const std::string& formClass, const std::string&,
                           const std::string& name) {
  World& world = TheWorld();
  world.RequestFormClass = formClass;
  world.RequestName = name;
  world.RequestsSent += world.AnotherProgramRunning ? 1 : 0;
  if (!world.AnotherProgramRunning) {
    return RequestOutcome::NoneRunning;
  }
  return world.AnotherProgramAnswers ? RequestOutcome::Taken : RequestOutcome::NoAnswer;
}

// One handler a name: a later call replaces the earlier one.
void ListenForRequest(const std::string& name, std::function<void()> handler) {
  TheWorld().RequestName = name;
  TheWorld().RequestHandlers[name] = std::move(handler);
}

// As the Win32 widget set reads it, over the host's displays (platform/host/Display.h); the
// window's record stands for its handle.
std::optional<ScreenArea> WorkAreaAt(int, int, int, int) {
  return TheWorld().WorkArea;
}

ScreenRotation ReadScreenRotation(Window* window) {
  return win32::DisplayRotation(reinterpret_cast<HWND>(window));
}

void WatchScreenRotation(std::function<void()> changed) {
  TheWorld().DisplayWatcher = std::move(changed);
}

FrontWindow ReadFrontWindow() {
  return win32::ReadFrontWindow();
}

void WatchFrontWindow(std::function<void(const FrontWindow&)> changed) {
  TheWorld().FrontWatch.Watch(std::move(changed));
}

void LookAtFrontWindow() {
  TheWorld().FrontWatch.Look();
}

void BringToFront(Window* window) {
  window->Visible = true;
}

std::optional<std::string> FindFormResource(const std::string& name) {
  const auto& overrides = TheWorld().Resources;
  if (auto found = overrides.find(name); found != overrides.end()) {
    return found->second;
  }
  return EmbeddedResourceText(name);
}

}  // namespace widgetset

namespace headless {

Millis Now() {
  return TheWorld().Now;
}

void Schedule(Millis at, ScheduledInput input) {
  Add({at, std::move(input), nullptr});
}

void ScheduleProbe(Millis at, std::function<void()> probe) {
  // The default input is never read, because the probe is set; an empty function here would be
  // taken as a click on a button with no name.
  Add({at, {}, std::move(probe)});
}

void Busy(Millis duration) {
  // Nothing is fired here: what falls due waits for the loop. Busy for 80 at 100, a timer due at
  // 120 fires once, at 180.
  TheWorld().Now += duration;
}

void SetFormResource(const std::string& name, std::string text) {
  TheWorld().Resources[name] = std::move(text);
}

void SetErrorBoxShownFor(Millis duration) {
  TheWorld().ErrorBoxShownFor = duration;
}

const std::vector<ErrorBox>& ErrorBoxes() {
  return TheWorld().ErrorBoxes;
}

// The pointers hold until the window is destroyed or Reset is called.
std::vector<const widgetset::Window*> Windows() {
  std::vector<const widgetset::Window*> windows;
  for (const auto& window : TheWorld().Windows) {
    windows.push_back(window.get());
  }
  return windows;
}

int RunningTimers() {
  return static_cast<int>(TheWorld().Timers.size());
}

void SetTimeLimit(Millis limit) {
  TheWorld().Limit = limit;
}

void SetAnotherProgramRunning(bool running, bool answers) {
  TheWorld().AnotherProgramRunning = running;
  TheWorld().AnotherProgramAnswers = answers;
}

int RequestsSent() {
  return TheWorld().RequestsSent;
}

const std::string& RequestFormClass() {
  return TheWorld().RequestFormClass;
}

const std::string& RequestName() {
  return TheWorld().RequestName;
}

void SetWorkArea(std::optional<widgetset::ScreenArea> area) {
  TheWorld().WorkArea = area;
}

void Reset() {
  // The old application goes while the old world still stands, since it may call in here as it is
  // destroyed; the new one is made last, so that what it creates belongs to the new world.
  delete Application;
  Application = nullptr;
  TheWorld() = World{};
  Application = new TApplication(nullptr);
}

}  // namespace headless
