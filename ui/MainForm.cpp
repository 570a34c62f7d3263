#include "ui/MainForm.h"

#include "steering/Steering.h"

TMainForm* MainForm = nullptr;

namespace {

const TPublishedMethod kPublished[] = {
    Publish<&TMainForm::QuitButtonClick>("QuitButtonClick"),
    Publish<&TMainForm::TimerTimer>("TimerTimer"),
    Publish<&TMainForm::FormClose>("FormClose"),
};

}  // namespace

TMainForm::TMainForm(TComponent* Owner)
    : TForm(Owner, "TMainForm", kPublished),
      Label1(FindChild<TLabel>("Label1")),
      QuitButton(FindChild<TButton>("QuitButton")),
      Timer(FindChild<TTimer>("Timer")),
      TiltSensor(nullptr) {
  TiltSensor = new Accelerometer;
}

// The accelerometer went in FormClose; if the window was never closed, it stays until the
// process ends.
TMainForm::~TMainForm() = default;

void TMainForm::QuitButtonClick(TObject*) {
  Close();
}

void TMainForm::TimerTimer(TObject*) {
  SteeringTick(*TiltSensor);
}

// The keys held stay down until the tick that reads the new level, which releases them.
void TMainForm::LevelRequest() {
  TiltSensor->Level();
}

void TMainForm::FormClose(TObject*, TCloseAction&) {
  delete TiltSensor;
}
