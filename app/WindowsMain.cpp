// The Windows program's entry: take the settings and the command line, answer --help and the
// requests to the tiltkeys that runs (--level, --pause, --resume, --toggle), else wire the
// program and run it. A GUI program has no console: the usage and every error go to a message
// box. The exit status is 0 on every path but a start that ends the program at once (--help: 0;
// a request: 0, or 1 where none runs or none answers; a bad option: 2).
#include "app/Autostart.h"
#include "app/CommandLine.h"
#include "app/Help.h"
#include "app/ListProfiles.h"
#include "app/Program.h"
#include "app/Settings.h"
#include "app/SettingsFile.h"
#include "app/Wiring.h"
#include "platform/os.h"
#include "ui/vcl/WidgetSet.h"

namespace {

int Ask(const RequestAction& request) {
  switch (widgetset::SendRequest(kMainFormClass, kMainFormCaption, request.Message)) {
    case widgetset::RequestOutcome::Taken:
      return 0;
    case widgetset::RequestOutcome::NoneRunning:
      widgetset::ShowErrorBox(
          BoxText(std::string("tiltkeys is not running, so there is nothing to ") +
                  request.NothingTo + "."),
          Application->Title);
      return 1;
    case widgetset::RequestOutcome::NoAnswer:
      break;
  }
  widgetset::ShowErrorBox(
      BoxText(std::string("The running tiltkeys does not answer, so ") + request.NothingWas + "."),
      Application->Title);
  return 1;
}

}  // namespace

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR lpCmdLine, int) {
  constexpr ProgramKind kWindows = ProgramKind::Windows;
  Start start;
  try {
    start = TakeStart(SplitCommandLine(lpCmdLine), kWindows, settingsfile::DefaultPath());
  } catch (const UsageError& error) {
    widgetset::ShowErrorBox(
        BoxText(std::string(error.what()) + "\n\n" + UsageLine(kWindows, kBoxWidth, 1)),
        Application->Title);
    return 2;
  }
  if (start.Asked == Action::Help) {
    widgetset::ShowInfoBox(BoxText(HelpText(kWindows, start.SettingsNote())), Application->Title);
    return 0;
  }
  if (const RequestAction* request = RequestOf(start.Asked)) {
    return Ask(*request);
  }
  if (start.Asked == Action::Autostart) {
    const AutostartOutcome outcome = SetWindowsAutostart(start.AutostartOn);
    (outcome.Done ? widgetset::ShowInfoBox : widgetset::ShowErrorBox)(BoxText(outcome.Said),
                                                                      Application->Title);
    return outcome.Done ? 0 : 1;
  }
  if (start.Asked == Action::ListProfiles) {
    widgetset::ShowInfoBox(BoxText(ProfilesText(start, widgetset::ReadFrontWindow())),
                           Application->Title);
    return 0;
  }
  const std::unique_ptr<Program> program = WireWindowsProgram(start.InForce(), start.ChosenAmong());
  return RunProgram(*program);
}
