// The program's one window: the instruction, the Quit button, and the 50 ms timer whose
// every tick steers. It owns the accelerometer from construction to its close.
#pragma once

#include "platform/vcl/Forms.h"
#include "sensor/Accelerometer.h"

class TMainForm : public TForm {
 public:  // published: the description binds these by name
  TLabel* Label1;
  TButton* QuitButton;
  TTimer* Timer;
  void QuitButtonClick(TObject* Sender);
  void TimerTimer(TObject* Sender);
  void FormClose(TObject* Sender, TCloseAction& Action);
  void LevelRequest() override;

 private:
  Accelerometer* TiltSensor;

 public:
  explicit TMainForm(TComponent* Owner);
  ~TMainForm() override;
};

extern TMainForm* MainForm;

// How another start of the program finds this window: by its class and the caption that its
// description gives it.
inline constexpr char kMainFormClass[] = "TMainForm";
inline constexpr char kMainFormCaption[] = "Please tilt your Thinkpad.";
