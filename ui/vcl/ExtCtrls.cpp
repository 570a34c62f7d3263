#include "ui/vcl/ExtCtrls.h"

#include "ui/vcl/Forms.h"
#include "ui/vcl/WidgetSet.h"

TTimer::~TTimer() {
  // With enabled_ cleared, UpdateTimer stops a running timer and cannot start it again.
  enabled_ = false;
  UpdateTimer();
}

bool TTimer::ReadProperty(std::string_view name, const PropertyValue& value) {
  if (name == "Interval") {
    const std::int32_t interval = value.Integer();
    // Checked before the cast, which would turn -1 into a huge unsigned period.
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
  // State is tested again at the tick, and Application is null once the application object is
  // gone.
  if (enabled_ && onTimer_ && !(Application != nullptr && Application->Terminated())) {
    onTimer_(this);
  }
}

void TPaintBox::CreateHandle() {
  Handle = widgetset::CreatePaintBoxWindow(*this, Parent->Handle);
}

void TPaintBox::Invalidate() {
  if (Handle != nullptr) {
    widgetset::InvalidateWindow(Handle);
  }
}

void TPaintBox::Paint(widgetset::Canvas* canvas) {
  // A local of this call, so a handler must not keep the pointer. Pen and brush start from their
  // defaults at each paint.
  TCanvas painting(canvas);
  painting.Font = ShownFont();
  Canvas = &painting;
  if (OnPaint) {
    OnPaint(this);
  }
  Canvas = nullptr;
}

void TCanvas::Rectangle(int left, int top, int right, int bottom) {
  widgetset::DrawShape(handle_, widgetset::Shape::Rectangle, left, top, right, bottom, Pen, Brush);
}

void TCanvas::Ellipse(int left, int top, int right, int bottom) {
  widgetset::DrawShape(handle_, widgetset::Shape::Ellipse, left, top, right, bottom, Pen, Brush);
}

void TCanvas::Polygon(const TPoint* points, int count) {
  widgetset::DrawPolygon(handle_, points, count, Pen, Brush);
}

void TCanvas::LineTo(int x, int y) {
  widgetset::DrawLine(handle_, at_.X, at_.Y, x, y, Pen);
  // The end becomes the next start: after MoveTo(0, 0) and LineTo(10, 0), LineTo(10, 5) draws from
  // (10, 0).
  at_ = {x, y};
}

void TCanvas::TextOut(int x, int y, const std::string& text) {
  widgetset::DrawText(handle_, x, y, text, Font);
}

int TCanvas::TextWidth(const std::string& text) {
  return widgetset::TextWidth(handle_, text, Font);
}
