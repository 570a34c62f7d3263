// What the class library asks of the window system. Each back end (win32, headless)
// implements these; the build links exactly one.
#pragma once

#include <optional>
#include <string>

class TForm;
class TLabel;
class TButton;
class TTimer;

namespace widgetset {

struct Window;  // a native window, as the back end defines it

// The back end's own start-up, from TApplication::Initialize.
void Initialize();

// The form's top-level window, created hidden; then its controls as children.
Window* CreateFormWindow(TForm& form);
Window* CreateLabelWindow(TLabel& label, Window* parent);
Window* CreateButtonWindow(TButton& button, Window* parent);
void DestroyWindow(Window* window);
void ShowWindow(Window* window);

// A periodic timer of the GUI thread: the loop calls TTimer::Timer when it falls due.
void StartTimer(TTimer& timer);
void StopTimer(TTimer& timer);

// Dispatches events until a quit request is taken; PostQuit places that request.
void RunLoop();
void PostQuit();

// The modal error box: error icon, one OK button.
void ShowErrorBox(const std::string& text, const std::string& caption);
// The modal message box for information: information icon, one OK button.
void ShowInfoBox(const std::string& text, const std::string& caption);

// Asks the main form of the program that already runs for this user to take the present
// position as level (tiltkeys --level); false if none runs. Where several run, the first found.
// The form is found by its class and caption, where the window system finds windows so.
bool SendLevelRequest(const std::string& formClass, const std::string& caption);

// The running program's file name, without folder or extension.
std::string ProgramName();

// The form description resource of that name, if the program carries one.
std::optional<std::string> FindFormResource(const std::string& name);

}  // namespace widgetset
