#include "ui/MainForm.h"

TMainForm* MainForm = nullptr;

namespace {

const TPublishedMethod kPublished[] = {
    Publish<&TMainForm::QuitButtonClick>("QuitButtonClick"),
    Publish<&TMainForm::TimerTimer>("TimerTimer"),
    Publish<&TMainForm::FormClose>("FormClose"),
};

}  // namespace

TMainForm::TMainForm(TComponent* Owner, Steerer& work)
    : TForm(Owner, "TMainForm", kPublished),
      Label1(FindChild<TLabel>("Label1")),
      QuitButton(FindChild<TButton>("QuitButton")),
      Timer(FindChild<TTimer>("Timer")),
      Work(work) {
  Work.Start(std::chrono::milliseconds(Timer->Interval()));
}

// The sensor went in FormClose; if the window was never closed, it stays until the program
// ends.
TMainForm::~TMainForm() = default;

void TMainForm::QuitButtonClick(TObject*) {
  Close();
}

void TMainForm::TimerTimer(TObject*) {
  Work.Tick();
}

void TMainForm::FormClose(TObject*, TCloseAction&) {
  Work.Stop();
}
