// The program's one window: the instruction, the Quit button, and the timer whose every tick
// steers. What it steers with is the program's, handed in as a Steerer: opened with the window,
// stepped by each tick, closed with the window's close.
#pragma once

#include <chrono>

#include "ui/vcl/Forms.h"

class Steerer {
 public:
  virtual ~Steerer() = default;
  // From the window's constructor, once its description has been applied: opens the sensor
  // (and the output, where it opens late), to be read every `period`, the timer's.
  virtual void Start(std::chrono::milliseconds period) = 0;
  // Each timer event: one reading, and the tilt to the output.
  virtual void Tick() = 0;
  // From the window's close: closes the sensor. No tick follows.
  virtual void Stop() = 0;
};

class TMainForm : public TForm {
 public:  // published: the description binds these by name
  TLabel* Label1;
  TButton* QuitButton;
  TTimer* Timer;
  void QuitButtonClick(TObject* Sender);
  void TimerTimer(TObject* Sender);
  void FormClose(TObject* Sender, TCloseAction& Action);

 private:
  Steerer& Work;  // what the window steers with, the program's

 public:
  TMainForm(TComponent* Owner, Steerer& work);
  ~TMainForm() override;
};

extern TMainForm* MainForm;

// How another start of the program finds this window: by its class and the caption that its
// description gives it.
inline constexpr char kMainFormClass[] = "TMainForm";
inline constexpr char kMainFormCaption[] = "Please tilt your Thinkpad.";
