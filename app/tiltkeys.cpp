// The program's entry: create the main window, run the event loop, and show whatever
// escapes. The exit status is 0 on every path.
#include "platform/os.h"
#include "platform/vcl/Forms.h"
#include "ui/MainForm.h"

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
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
