// The program's entry: take the settings and the command line, create the main window, run the
// event loop, and show whatever escapes. The exit status is 0 on every path but a start that
// ends the program at once (--help: 0; --level: 0, or 1 with none running; a bad option: 2).
#include "app/CommandLine.h"
#include "app/Program.h"
#include "platform/os.h"
#include "platform/vcl/Forms.h"
#include "ui/MainForm.h"

int RunProgram() {
  try {
    Application->Initialize();
    Application->CreateForm(MainForm);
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

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR lpCmdLine, int) {
  if (const std::optional<int> status = TakeCommandLine(lpCmdLine)) {
    return *status;
  }
  return RunProgram();
}
