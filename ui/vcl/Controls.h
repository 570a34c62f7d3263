// Visible components: a place (for controls, in the parent's client area; for a form, on the
// screen, frame included), a caption and a font.
#pragma once

#include <string>
#include <string_view>

#include "ui/vcl/Classes.h"
#include "ui/vcl/Graphics.h"
#include "ui/vcl/Properties.h"
#include "ui/vcl/WidgetSet.h"

class TForm;

class TControl : public TComponent {
 public:
  using TComponent::TComponent;
  ~TControl() override;

  bool ReadProperty(std::string_view name, const PropertyValue& value) override;
  // Creates the native window: a control's as a child of its parent's.
  virtual void CreateHandle() = 0;

  // The font the control shows: its own, or its parent's while ParentFont holds.
  const TFont& ShownFont() const;
  // A new caption, shown at once.
  void SetCaption(const std::string& caption);
  // A new place and size, shown at once.
  void SetBounds(int left, int top, int width, int height);

  int Left = 0;
  int Top = 0;
  int Width = 0;
  int Height = 0;
  std::string Caption;
  TFont Font;
  bool ParentFont = true;
  TForm* Parent = nullptr;  // none for a form
  widgetset::Window* Handle = nullptr;
};
