#include "ui/vcl/ExtCtrls.h"

#include "ui/vcl/Forms.h"
#include "ui/vcl/WidgetSet.h"

TTimer::~TTimer() {
  enabled_ = false;
  UpdateTimer();
}

bool TTimer::ReadProperty(std::string_view name, const PropertyValue& value) {
  if (name == "Interval") {
    const std::int32_t interval = value.Integer();
    if (interval < 0) {
      value.Fail("an interval cannot be negative");
    }
    SetInterval(static_cast<unsigned>(interval));
  } else if (name == "Enabled") {
    SetEnabled(value.Boolean());
  } else if (name == "OnTimer") {
    SetOnTimer(value.Notify());
  } else if (name == "Left") {
    DesignLeft = value.Integer();
  } else if (name == "Top") {
    DesignTop = value.Integer();
  } else {
    return false;
  }
  return true;
}

void TTimer::SetInterval(unsigned interval) {
  interval_ = interval;
  UpdateTimer();
}

void TTimer::SetEnabled(bool enabled) {
  enabled_ = enabled;
  UpdateTimer();
}

void TTimer::SetOnTimer(TNotifyEvent handler) {
  onTimer_ = handler;
  UpdateTimer();
}

// Runs exactly while enabled, with a period and a handler; a change restarts the period.
void TTimer::UpdateTimer() {
  if (NativeId != 0) {
    widgetset::StopTimer(*this);
  }
  if (enabled_ && interval_ != 0 && onTimer_) {
    widgetset::StartTimer(*this);
  }
}

void TTimer::Timer() {
  if (enabled_ && onTimer_ && !(Application != nullptr && Application->Terminated())) {
    onTimer_(this);
  }
}
