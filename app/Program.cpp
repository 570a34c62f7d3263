#include "app/Program.h"

#include "ui/vcl/WidgetSet.h"

void TakeRequest(Program& program, Request request) {
  program.Take(request);
  if (MainForm != nullptr) {
    MainForm->ShowSteering();
  }
}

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
  return 0;
}
