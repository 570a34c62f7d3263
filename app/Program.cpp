#include "app/Program.h"

#include "ui/vcl/WidgetSet.h"

int RunProgram(Program& program) {
  try {
    Application->Initialize();
    widgetset::ListenForRequest(kLevelRequest, [&program] { program.Level(); });
    widgetset::ListenForRequest(kPauseRequest, [&program] { program.Pause(true); });
    widgetset::ListenForRequest(kResumeRequest, [&program] { program.Pause(false); });
    widgetset::ListenForRequest(kToggleRequest, [&program] { program.Pause(!program.Paused()); });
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
