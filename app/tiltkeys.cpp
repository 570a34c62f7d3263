// The program's entry: take the command line, create the main window, run the event loop,
// and show whatever escapes. The exit status is 0 on every path but a command line that
// ends the program at once (--help: 0; a bad option: 2).
#include "app/CommandLine.h"
#include "platform/os.h"
#include "platform/vcl/Forms.h"
#include "ui/MainForm.h"

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR lpCmdLine, int) {
  if (const std::optional<int> status = TakeCommandLine(lpCmdLine)) {
    return *status;
  }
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
