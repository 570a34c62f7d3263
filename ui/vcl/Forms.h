// Forms and the application object.
//
// A form's base constructor reads the description resource named after its class (TMainForm:
// "TMAINFORM"), creates the components it lists, sets their properties and binds their events
// to the handlers the form publishes. The application runs the event loop; closing its main
// form ends it.
#pragma once

#include <string>
#include <string_view>
#include <utility>

#include "ui/vcl/Controls.h"
#include "ui/vcl/ExtCtrls.h"
#include "ui/vcl/Properties.h"
#include "ui/vcl/StdCtrls.h"
#include "ui/vcl/SysUtils.h"
#include "ui/vcl/WidgetSet.h"

// Where a window of `width` by `height` goes that its description puts at `at`: there, where it
// lies wholly inside `area`; else as near to it as lies inside (at the area's left or top edge
// where it is wider or taller than the area).
TPoint PlacedInside(TPoint at, int width, int height, const widgetset::ScreenArea& area);

class TForm : public TControl {
 public:
  // `className` names the description; `methods` are the handlers it may bind.
  template <std::size_t N>
  TForm(TComponent* AOwner, std::string_view className, const TPublishedMethod (&methods)[N])
      : TForm(AOwner, className, methods, methods + N) {}
  ~TForm() override;

  // The close sequence: CloseQuery, then OnClose with an action the handler may change,
  // then for the main form the end of the application. A form that hides on close (its program
  // lives on in the tray) is hidden instead, unless it ends.
  void Close();
  // The close that nothing hides: Quit, the end of the session, a signal to end.
  void End();
  virtual bool CloseQuery() { return true; }

  // Creates the native window, hidden, with its controls.
  void CreateHandle() override;
  void HandleNeeded();
  void Show();
  void Hide();
  // A new width, the window kept wholly on the screen.
  void Widen(int width);
  // Shows the window in front of the others.
  void BringToFront();

  // The window system moved or sized the window.
  void BoundsChanged(int left, int top, int width, int height);

  std::string ClassName;  // the derived form's, as its description names it
  TColor Color = clBtnFace;
  bool OldCreateOrder = false;
  int PixelsPerInch = 96;
  int TextHeight = 13;
  TCloseEvent OnClose;
  bool Visible = false;
  bool HideOnClose = false;

 protected:
  // A component of the description, by name and class; for the derived form's member
  // initialisers, which run after the description has been applied.
  template <class Component>
  Component* FindChild(const std::string& name) const {
    Component* component = dynamic_cast<Component*>(FindComponent(name));
    if (component == nullptr) {
      throw Exception("Form " + Name + ": the description has no " +
                      std::string(Component::kClass) + " named '" + name + "'");
    }
    return component;
  }

 private:
  TForm(TComponent* AOwner, std::string_view className, const TPublishedMethod* methods,
        const TPublishedMethod* methodsEnd);
  bool ReadProperty(std::string_view name, const PropertyValue& value) override;
  TPoint OnScreen(int width, int height) const;
  void ReadComponent(const FormObject& object, const TPublishedMethods& methods);

  bool closed_ = false;
  bool ending_ = false;
};

class TApplication : public TComponent {
 public:
  explicit TApplication(TComponent* AOwner);

  void Initialize();

  // Creates a form owned by the application into `reference`, with `args` after its owner; the
  // first becomes the main form and gets its native window, hidden.
  template <class Form, class... Args>
  void CreateForm(Form*& reference, Args&&... args) {
    reference = new Form(this, std::forward<Args>(args)...);
    if (mainForm_ == nullptr) {
      mainForm_ = reference;
      mainForm_->HandleNeeded();
    }
  }

  // Shows the main form (unless ShowMainForm is false) and dispatches events until the
  // application terminates.
  void Run();
  // Asks the event loop to end, once control is back in it. From this moment the application
  // is terminated: no timer raises its event any more, even from a nested modal loop.
  void Terminate();
  bool Terminated() const { return terminated_; }

  // The standard display of an exception: its message in the modal error box.
  void ShowException(const Exception* exception);
  // For the event loop: shows the exception in flight, which escaped an event handler.
  void HandleException(TObject* sender);

  TForm* MainForm() const { return mainForm_; }

  std::string Title;
  bool ShowMainForm = true;

 private:
  TForm* mainForm_ = nullptr;
  bool terminated_ = false;
};

extern TApplication* Application;

// For the back ends' event loops: runs an event handler and shows an exception that escapes it,
// which must not cross the window system's frames. Returns the handler's result, or a
// value-initialised one after an exception.
template <class Handler>
auto Guarded(TObject* sender, Handler&& handler) -> decltype(handler()) {
  try {
    return handler();
  } catch (...) {
    Application->HandleException(sender);
    return decltype(handler())();
  }
}
