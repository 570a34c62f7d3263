#include "app/Program.h"

#include "ui/vcl/WidgetSet.h"

void TakeRequest(Program& program, Request request) {
  program.Take(request);
  // Null for a request that comes before CreateForm; the program has taken it by then.
  if (MainForm != nullptr) {
    MainForm->ShowSteering();
  }
}

namespace {

// --tray: the icon and its menu, whose items are the requests of another start (--toggle,
// --level), the window's Show and Quit. The window starts hidden and hides on close, unless the
// desktop has no tray.
void ShowInTray(Program& program) {
  widgetset::TrayMenu menu;
  menu.Pause = [&program] { TakeRequest(program, Request::Toggle); };
  menu.Level = [&program] { TakeRequest(program, Request::Level); };
  menu.Show = [] { MainForm->BringToFront(); };
  menu.Quit = [] { MainForm->End(); };
  menu.Opened = [&program](bool open) { program.MenuOpen(open); };
  std::string why;
  const bool shown =
      widgetset::ShowTrayIcon(MainForm->Handle, std::move(menu), program.TrayLook(), why);
  program.ShowTray(widgetset::SetTrayLook);  // a tray that comes later shows the look of then
  if (!shown) {
    program.NoTray(why);
    return;
  }
  Application->ShowMainForm = false;
  MainForm->HideOnClose = true;
}

}  // namespace

int RunProgram(Program& program) {
  try {
    Application->Initialize();
    for (const RequestAction& request : kRequestActions) {
      widgetset::ListenForRequest(request.Message,
                                  [&program, is = request.Is] { TakeRequest(program, is); });
    }
    // Before the window opens, so that it opens the output of the profile in front only.
    if (program.HasProfiles()) {
      program.FrontChanged(widgetset::ReadFrontWindow());
    }
    Application->CreateForm(MainForm, program);
    if (program.WantsTray()) {
      ShowInTray(program);
    }
    if (program.FollowsScreen()) {
      auto follow = [&program] {
        if (!Application->Terminated()) {
          program.ScreenTurned(widgetset::ReadScreenRotation(MainForm->Handle).QuarterTurns);
        }
      };
      follow();
      widgetset::WatchScreenRotation(follow);
    }
    if (program.HasProfiles()) {
      widgetset::WatchFrontWindow([&program](const widgetset::FrontWindow& window) {
        program.FrontChanged(window);
        if (MainForm != nullptr) {
          MainForm->ShowSteering();
        }
      });
    }
    Application->Run();
  } catch (Exception& exception) {
    Application->ShowException(&exception);
  } catch (...) {
    try {
      throw Exception("");
    } catch (Exception& exception) {
      Application->ShowException(&exception);
    }
  }
  if (program.WantsTray()) {
    widgetset::RemoveTrayIcon();  // however the loop ended
  }
  return 0;
}
