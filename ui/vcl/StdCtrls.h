// A line of static text and a push button.
#pragma once

#include "ui/vcl/Controls.h"

class TLabel : public TControl {
 public:
  static constexpr std::string_view kClass = "TLabel";
  using TControl::TControl;
  bool ReadProperty(std::string_view name, const PropertyValue& value) override;
  void CreateHandle() override;

  // The back end sizes the label to its caption in its font.
  bool AutoSize = true;
};

class TButton : public TControl {
 public:
  static constexpr std::string_view kClass = "TButton";
  using TControl::TControl;
  bool ReadProperty(std::string_view name, const PropertyValue& value) override;
  void CreateHandle() override;

  // Pressed, with the mouse or the keyboard.
  void Click();

  int TabOrder = -1;
  TNotifyEvent OnClick;
};
