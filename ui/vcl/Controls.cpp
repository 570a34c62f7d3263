#include "ui/vcl/Controls.h"

#include "ui/vcl/Forms.h"
#include "ui/vcl/StdCtrls.h"

TControl::~TControl() {
  // Null when no window was made, or when ~TForm has destroyed it already and cleared the field.
  if (Handle != nullptr) {
    widgetset::DestroyWindow(Handle);
  }
}

const TFont& TControl::ShownFont() const {
  return ParentFont && Parent != nullptr ? Parent->Font : Font;
}

void TControl::SetBounds(int left, int top, int width, int height) {
  Left = left;
  Top = top;
  Width = width;
  Height = height;
  if (Handle != nullptr) {
    widgetset::SetBounds(Handle, left, top, width, height);
  }
}

void TControl::SetCaption(const std::string& caption) {
  Caption = caption;
  if (Handle != nullptr) {
    widgetset::SetWindowText(Handle, caption);
  }
}

bool TControl::ReadProperty(std::string_view name, const PropertyValue& value) {
  if (name == "Left") {
    Left = value.Integer();
  } else if (name == "Top") {
    Top = value.Integer();
  } else if (name == "Width") {
    Width = value.Integer();
  } else if (name == "Height") {
    Height = value.Integer();
  } else if (name == "Caption") {
    Caption = value.String();
  } else if (name == "ParentFont") {
    // Properties apply in the description's order, so the later of ParentFont and a Font entry
    // decides.
    ParentFont = value.Boolean();
  } else if (name.substr(0, 5) == "Font.") {
    if (!ReadFontProperty(Font, name.substr(5), value)) {
      return false;
    }
    ParentFont = false;  // a font of its own
  } else {
    return false;
  }
  return true;
}

bool TLabel::ReadProperty(std::string_view name, const PropertyValue& value) {
  if (name == "AutoSize") {
    AutoSize = value.Boolean();
    return true;
  }
  return TControl::ReadProperty(name, value);
}

void TLabel::CreateHandle() {
  Handle = widgetset::CreateLabelWindow(*this, Parent->Handle);
}

bool TButton::ReadProperty(std::string_view name, const PropertyValue& value) {
  if (name == "TabOrder") {
    TabOrder = value.Integer();
  } else if (name == "OnClick") {
    OnClick = value.Notify();
  } else {
    return TControl::ReadProperty(name, value);
  }
  return true;
}

void TButton::CreateHandle() {
  Handle = widgetset::CreateButtonWindow(*this, Parent->Handle);
}

void TButton::Click() {
  if (OnClick) {
    OnClick(this);
  }
}
