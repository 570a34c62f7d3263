// The Windows program's entry: take the settings and the command line, answer --help and
// --level, else wire the program and run it. A GUI program has no console: the usage and every
// error go to a message box. The exit status is 0 on every path but a start that ends the
// program at once (--help: 0; --level: 0, or 1 with none running; a bad option: 2).
#include "app/CommandLine.h"
#include "app/Program.h"
#include "app/Settings.h"
#include "app/SettingsFile.h"
#include "app/Wiring.h"
#include "platform/os.h"
#include "ui/vcl/WidgetSet.h"

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR lpCmdLine, int) {
  constexpr ProgramKind kWindows = ProgramKind::Windows;
  Start start;
  try {
    start = TakeStart(SplitCommandLine(lpCmdLine), kWindows, settingsfile::DefaultPath());
  } catch (const UsageError& error) {
    widgetset::ShowErrorBox(BoxText(std::string(error.what()) + "\n\n" + UsageLine(kWindows)),
                            Application->Title);
    return 2;
  }
  if (start.Action == "--help") {
    widgetset::ShowInfoBox(BoxText(HelpText(kWindows, start.SettingsNote())), Application->Title);
    return 0;
  }
  if (start.Action == "--level") {
    switch (widgetset::SendRequest(kMainFormClass, kMainFormCaption, kLevelRequest)) {
      case widgetset::RequestOutcome::Taken:
        return 0;
      case widgetset::RequestOutcome::NoneRunning:
        widgetset::ShowErrorBox(BoxText("tiltkeys is not running, so there is nothing to level."),
                                Application->Title);
        return 1;
      case widgetset::RequestOutcome::NoAnswer:
        widgetset::ShowErrorBox(
            BoxText("The running tiltkeys does not answer, so nothing was levelled."),
            Application->Title);
        return 1;
    }
  }
  const std::unique_ptr<Program> program = WireWindowsProgram(start.Chosen);
  return RunProgram(*program);
}
