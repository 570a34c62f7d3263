// The timer component: raises OnTimer from the event loop every Interval milliseconds while
// Enabled and the application has not terminated. It stops when destroyed. And the paint box.
#pragma once

#include <string_view>

#include "ui/vcl/Classes.h"
#include "ui/vcl/Controls.h"
#include "ui/vcl/Properties.h"

class TTimer : public TComponent {
 public:
  static constexpr std::string_view kClass = "TTimer";
  using TComponent::TComponent;
  ~TTimer() override;

  bool ReadProperty(std::string_view name, const PropertyValue& value) override;

  unsigned Interval() const { return interval_; }
  bool Enabled() const { return enabled_; }
  const TNotifyEvent& OnTimer() const { return onTimer_; }
  void SetInterval(unsigned interval);
  void SetEnabled(bool enabled);
  void SetOnTimer(TNotifyEvent handler);

  // Where the component sits on the design surface; nothing at run time.
  int DesignLeft = 0;
  int DesignTop = 0;

  // Called by the event loop when the period has elapsed. A period that falls due once the
  // application has terminated raises nothing: the handler's objects may be gone already.
  void Timer();

  // The back end's identifier while the timer runs, 0 otherwise.
  unsigned NativeId = 0;

 private:
  void UpdateTimer();

  unsigned interval_ = 1000;
  bool enabled_ = true;
  TNotifyEvent onTimer_;
};

// A control that its owner draws: OnPaint, with Canvas, whenever the window system asks for
// its picture; Invalidate asks for a new one, which comes once control is back in the loop.
class TPaintBox : public TControl {
 public:
  static constexpr std::string_view kClass = "TPaintBox";
  using TControl::TControl;
  void CreateHandle() override;

  void Invalidate();
  // From the back end: paints with `canvas` through OnPaint.
  void Paint(widgetset::Canvas* canvas);

  TCanvas* Canvas = nullptr;  // while it paints
  TNotifyEvent OnPaint;
};
