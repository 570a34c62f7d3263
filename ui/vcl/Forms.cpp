#include "ui/vcl/Forms.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <exception>
#include <optional>
#include <type_traits>

#include "ui/vcl/WidgetSet.h"

namespace {

std::string ResourceName(std::string_view className) {
  std::string name(className);
  for (char& c : name) {
    c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  }
  return name;
}

[[noreturn]] void FailAt(int line, const std::string& what) {
  throw FormDescriptionError(line, what);
}

// Applies the properties in the order written, so a repeated one overrides the earlier. A name
// that the component refuses becomes an error with the property's line.
void ReadProperties(TComponent& component, const FormObject& object,
                    const TPublishedMethods& methods) {
  for (const FormProperty& property : object.Properties) {
    const PropertyValue value(property, object.Name, methods);
    if (!component.ReadProperty(property.Name, value)) {
      value.Fail("unknown property of " + object.ClassName);
    }
  }
}

// The component classes a description may name.
template <class Component>
TComponent* Make(TForm* owner) {
  auto* component = new Component(owner);
  // Controls need Parent because their CreateHandle uses the parent's window; a timer has no such
  // field.
  if constexpr (std::is_base_of_v<TControl, Component>) {
    component->Parent = owner;
  }
  return component;
}

struct ComponentClass {
  std::string_view Name;
  TComponent* (*Make)(TForm* owner);
};

// A class must have a row here before a description can name it; ReadComponent rejects other
// names.
constexpr ComponentClass kComponentClasses[] = {
    {TLabel::kClass, Make<TLabel>},
    {TButton::kClass, Make<TButton>},
    {TTimer::kClass, Make<TTimer>},
};

}  // namespace

TForm::TForm(TComponent* AOwner, std::string_view className, const TPublishedMethod* methods,
             const TPublishedMethod* methodsEnd)
    : TControl(AOwner), ClassName(className) {
  // Defaults for a description that gives no size; ReadProperties may replace them below.
  Width = 320;
  Height = 240;
  const std::string resource = ResourceName(className);
  const std::optional<std::string> text = widgetset::FindFormResource(resource);
  if (!text) {
    throw Exception("Resource " + resource + " not found");
  }
  const FormObject root = ReadFormDescription(*text);
  // The resource name is in upper case, so TMainForm and TMainform lead to the same resource. This
  // exact comparison tells them apart.
  if (root.ClassName != className) {
    FailAt(root.Line,
           "class '" + root.ClassName + "' where '" + std::string(className) + "' was expected");
  }
  Name = root.Name;
  // Carries this form as Self, the object on which the bound handlers will be called.
  const TPublishedMethods published{this, methods, methodsEnd};
  // While this constructor runs the object is still a plain TForm, so the virtual call reaches
  // TForm::ReadProperty and not an override in a derived form.
  ReadProperties(*this, root, published);
  for (const FormObject& child : root.Children) {
    ReadComponent(child, published);
  }
}

TForm::~TForm() {
  // Controls first: their windows are children of the form's.
  DestroyComponents();
  if (Handle != nullptr) {
    widgetset::DestroyWindow(Handle);
    // Cleared because ~TControl runs afterwards and would destroy the window a second time.
    Handle = nullptr;
  }
}

bool TForm::ReadProperty(std::string_view name, const PropertyValue& value) {
  if (name == "Color") {
    Color = value.Color();
  } else if (name == "OldCreateOrder") {
    OldCreateOrder = value.Boolean();
  } else if (name == "PixelsPerInch") {
    PixelsPerInch = value.Integer();
  } else if (name == "TextHeight") {
    TextHeight = value.Integer();
  } else if (name == "OnClose") {
    OnClose = value.Close();
  } else if (name == "ParentFont") {
    return false;  // a form has no parent
  } else {
    return TControl::ReadProperty(name, value);
  }
  return true;
}

void TForm::ReadComponent(const FormObject& object, const TPublishedMethods& methods) {
  // Checked before creation, because FindChild looks components up by name and two of the same
  // name would be ambiguous.
  if (FindComponent(object.Name) != nullptr) {
    FailAt(object.Line, "a second component named '" + object.Name + "'");
  }
  // Components nest one level deep, directly in the form, although the notation allows more. The
  // error names the line of the first nested one.
  if (!object.Children.empty()) {
    FailAt(object.Children.front().Line,
           object.ClassName + " '" + object.Name + "' cannot hold components");
  }
  TComponent* component = nullptr;
  for (const ComponentClass& known : kComponentClasses) {
    if (object.ClassName == known.Name) {
      component = known.Make(this);
    }
  }
  if (component == nullptr) {
    FailAt(object.Line, "unknown class '" + object.ClassName + "' of '" + object.Name + "'");
  }
  component->Name = object.Name;
  ReadProperties(*component, object, methods);
}

void TForm::HandleNeeded() {
  if (Handle == nullptr) {
    CreateHandle();
  }
}

TPoint PlacedInside(TPoint at, int width, int height, const widgetset::ScreenArea& area) {
  // In 64 bits: a description may give a place or a size as large as an int holds.
  const auto fit = [](int from, int size, int low, int high) {
    if (from >= low && std::int64_t{from} + size <= high) {
      return from;
    }
    return static_cast<int>(
        std::max<std::int64_t>(low, std::min<std::int64_t>(from, std::int64_t{high} - size)));
  };
  return {fit(at.X, width, area.Left, area.Right), fit(at.Y, height, area.Top, area.Bottom)};
}

// Where the form is, unless that is partly off a small screen or under its taskbar: then the
// nearest place that shows all of it.
TPoint TForm::OnScreen(int width, int height) const {
  if (const std::optional<widgetset::ScreenArea> area =
          widgetset::WorkAreaAt(Left, Top, width, height)) {
    return PlacedInside({Left, Top}, width, height, *area);
  }
  return {Left, Top};
}

void TForm::CreateHandle() {
  const TPoint at = OnScreen(Width, Height);  // where the description puts it, if it fits
  Left = at.X;
  Top = at.Y;
  Handle = widgetset::CreateFormWindow(*this);
  for (TComponent* component : Components()) {
    if (auto* control = dynamic_cast<TControl*>(component)) {
      control->CreateHandle();
    }
  }
}

void TForm::Show() {
  HandleNeeded();
  widgetset::ShowWindow(Handle);
  Visible = true;
}

void TForm::Widen(int width) {
  const TPoint at = OnScreen(width, Height);
  SetBounds(at.X, at.Y, width, Height);
}

void TForm::Hide() {
  if (Handle != nullptr) {
    widgetset::HideWindow(Handle);
  }
  Visible = false;
}

void TForm::BringToFront() {
  HandleNeeded();
  widgetset::BringToFront(Handle);
  Visible = true;
}

void TForm::BoundsChanged(int left, int top, int width, int height) {
  // Controls are anchored to the top left: nothing of theirs follows the window's size.
  Left = left;
  Top = top;
  Width = width;
  Height = height;
}

void TForm::Close() {
  // The close that ended the application is final; a request queued behind it finds
  // nothing left to close.
  if (closed_) {
    return;
  }
  if (!CloseQuery()) {
    return;
  }
  if (HideOnClose && !ending_) {
    Hide();
    return;
  }
  TCloseAction action = caHide;
  if (OnClose) {
    OnClose(this, action);
  }
  if (action != caNone && Application->MainForm() == this) {
    closed_ = true;
    Application->Terminate();
  }
}

void TForm::End() {
  ending_ = true;
  Close();
}

// Set to null before dynamic initialisation begins, so this line cannot undo what
// applicationLifetime stores later.
TApplication* Application = nullptr;

namespace {

// The application object lives as long as the program.
struct ApplicationLifetime {
  ApplicationLifetime() { Application = new TApplication(nullptr); }
  ~ApplicationLifetime() {
    delete Application;
    // TTimer::Timer tests for this null before it asks whether the application has terminated.
    Application = nullptr;
  }
} applicationLifetime;

}  // namespace

TApplication::TApplication(TComponent* AOwner)
    : TComponent(AOwner), Title(widgetset::ProgramName()) {}

void TApplication::Initialize() {
  widgetset::Initialize();
}

void TApplication::Run() {
  if (mainForm_ == nullptr) {
    return;
  }
  if (ShowMainForm) {
    mainForm_->Show();
  }
  widgetset::RunLoop();
  terminated_ = true;
}

void TApplication::Terminate() {
  terminated_ = true;
  widgetset::PostQuit();
}

void TApplication::ShowException(const Exception* exception) {
  widgetset::ShowErrorBox(exception->Message, Title);
}

void TApplication::HandleException(TObject*) {
  try {
    // Throws the current exception again to sort it by type. This must run inside a catch block,
    // as it does from Guarded: with no exception in flight, a bare throw ends the program.
    throw;
  } catch (const Exception& exception) {
    ShowException(&exception);
  } catch (const std::exception& exception) {
    const Exception shown(exception.what());
    ShowException(&shown);
  } catch (...) {
    const Exception shown("");
    ShowException(&shown);
  }
}
