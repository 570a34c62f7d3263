// The program's one window: the instruction, the Quit button, and the timer whose every tick
// steers. What it steers with is the program's, handed in as a Steerer: opened with the window,
// stepped by each tick, closed with the window's close. With the view (--view), the window
// grows below the Quit button: the map of the tilt (ui/TiltMap.h) and a Pause button.
#pragma once

#include <chrono>
#include <functional>

#include "ui/TiltMap.h"
#include "ui/vcl/Forms.h"

class Steerer {
 public:
  virtual ~Steerer() = default;
  // From the window's constructor, once its description has been applied: opens the sensor
  // (and the output, where it opens late), to be read every `period`, the timer's.
  virtual void Start(std::chrono::milliseconds period) = 0;
  // Each timer event: one reading, and the tilt to the output.
  virtual void Tick() = 0;
  // After Start: whether the work ticks itself, calling `tick` on the event loop as each reading
  // comes (the native program); the window's timer then stays off, but for the work's own
  // asking: `timer` runs it every period given, or stops it for a period of 0.
  using RunTimer = std::function<void(std::chrono::milliseconds)>;
  virtual bool Pace(std::function<void()> /*tick*/, RunTimer /*timer*/) { return false; }
  // From the window's close: closes the sensor. No tick follows.
  virtual void Stop() = 0;

  // The view's scale, where the window shows the view, null where it does not; it may change
  // with the profile, whenever Look says that anything did.
  virtual const TiltMapScale* ViewScale() const { return nullptr; }
  // After a tick or a request: brings `shown` up to what the view is to show now; true if that
  // changed anything.
  virtual bool Look(TiltMapState& shown) { return shown.Take({}); }
  // The Pause button, which is also the Resume button.
  virtual void TogglePause() {}
};

class TMainForm : public TForm {
 public:  // published: the description binds these by name
  TLabel* Label1;
  TButton* QuitButton;
  TTimer* Timer;
  void QuitButtonClick(TObject* Sender);
  void TimerTimer(TObject* Sender);
  void FormClose(TObject* Sender, TCloseAction& Action);

  // With the view, null without.
  TPaintBox* View = nullptr;
  TButton* PauseButton = nullptr;
  void ViewPaint(TObject* Sender);
  void PauseButtonClick(TObject* Sender);

  // What the steering does now, to the view and the Pause button, if it changed: from each
  // tick, and after each request of another start.
  void ShowSteering();

 private:
  void AddView();
  void CreateHandle() override;
  void PlaceView();

  Steerer& Work;  // what the window steers with, the program's
  TiltMapState shown_;

 public:
  TMainForm(TComponent* Owner, Steerer& work);
  ~TMainForm() override;
};

extern TMainForm* MainForm;

// How another start of the program finds this window: by its class and the caption that its
// description gives it.
inline constexpr char kMainFormClass[] = "TMainForm";
inline constexpr char kMainFormCaption[] = "Please tilt your Thinkpad.";
