#include "ui/MainForm.h"

#include <algorithm>

TMainForm* MainForm = nullptr;

namespace {

const TPublishedMethod kPublished[] = {
    Publish<&TMainForm::QuitButtonClick>("QuitButtonClick"),
    Publish<&TMainForm::TimerTimer>("TimerTimer"),
    Publish<&TMainForm::FormClose>("FormClose"),
};

// The view's colours: the map's frame, its field, the dead zone, the full tilt, the dot, a lit
// and an unlit mark, the vector. Each is one that nothing else in the window uses, so that a
// screenshot can be read back.
constexpr TColor kFrame = 0x404040;
constexpr TColor kField = clWhite;
constexpr TColor kDeadZone = 0xE6E6E6;
constexpr TColor kDeadZoneEdge = 0x909090;
constexpr TColor kInnerEdge = 0xC8C8C8;
constexpr TColor kFullTilt = 0xB0B0B0;
constexpr TColor kDot = 0xD00000;  // blue
constexpr TColor kLit = 0x0080FF;  // orange
constexpr TColor kUnlit = 0xC0C0C0;
constexpr TColor kVector = 0x00A000;  // green
constexpr int kDotRadius = 5;
constexpr int kGap = 8;     // between the Quit button, the view and the Pause button
constexpr int kMargin = 4;  // at least, between the view and the window's sides

// The handler is a template argument, so the lambda captures nothing and the event needs only the
// form's pointer beside it.
template <void (TMainForm::*Handler)(TObject*)>
TNotifyEvent Bound(TMainForm* form) {
  return TNotifyEvent(form, [](TObject* self, TObject* sender) {
    (static_cast<TMainForm*>(self)->*Handler)(sender);
  });
}

void Square(TCanvas& canvas, const MapSquare& square) {
  // A square's edges are inclusive, hence the + 1 on Right and Bottom: Left 10 and Right 10 is one
  // pixel wide. Right below Left means there is nothing to draw.
  if (square.Right >= square.Left) {
    canvas.Rectangle(square.Left, square.Top, square.Right + 1, square.Bottom + 1);
  }
}

}  // namespace

TMainForm::TMainForm(TComponent* Owner, Steerer& work)
    : TForm(Owner, "TMainForm", kPublished),
      Label1(FindChild<TLabel>("Label1")),
      QuitButton(FindChild<TButton>("QuitButton")),
      Timer(FindChild<TTimer>("Timer")),
      Work(work) {
  Work.Start(std::chrono::milliseconds(Timer->Interval()));
  // A tick as a timer event is, and none once the application has ended.
  const auto tick = [this] {
    if (!Application->Terminated()) {
      Guarded(this, [this] { TimerTimer(nullptr); });
    }
  };
  const auto timer = [this](std::chrono::milliseconds period) {
    if (period.count() > 0) {
      Timer->SetInterval(static_cast<unsigned>(period.count()));
    }
    Timer->SetEnabled(period.count() > 0);
  };
  if (Work.Pace(tick, timer)) {
    Timer->SetEnabled(false);
  }
  if (Work.ViewScale() != nullptr) {
    AddView();
  }
}

// The sensor went in FormClose; if the window was never closed, it stays until the program
// ends.
TMainForm::~TMainForm() = default;

void TMainForm::AddView() {
  const int top = QuitButton->Top + QuitButton->Height + kGap;
  View = new TPaintBox(this);
  View->Name = "View";
  View->Parent = this;
  View->Left = kMargin;
  View->Top = top;
  View->Width = kViewWidth;
  View->Height = kViewHeight;
  View->OnPaint = Bound<&TMainForm::ViewPaint>(this);

  PauseButton = new TButton(this);
  PauseButton->Name = "PauseButton";
  PauseButton->Parent = this;
  PauseButton->Left = QuitButton->Left;
  PauseButton->Top = top + kViewHeight + kGap;
  PauseButton->Width = QuitButton->Width;
  PauseButton->Height = QuitButton->Height;
  PauseButton->Caption = "Pause";
  PauseButton->TabOrder = QuitButton->TabOrder + 1;
  PauseButton->OnClick = Bound<&TMainForm::PauseButtonClick>(this);

  Height += PauseButton->Top + PauseButton->Height - QuitButton->Top - QuitButton->Height + kGap;
  ShowSteering();
}

void TMainForm::CreateHandle() {
  TForm::CreateHandle();  // the caption is measured in this system's font as its label is made
  if (View != nullptr) {
    PlaceView();
  }
}

// The map under the caption, its middle under the caption's, and the Pause button under the
// map; the window as wide as the caption and the map need.
void TMainForm::PlaceView() {
  const int centre = Label1->Left + Label1->Width / 2;
  const int left = std::max(kMargin, centre - kViewWidth / 2);
  View->SetBounds(left, View->Top, kViewWidth, kViewHeight);
  PauseButton->SetBounds(left + (kViewWidth - PauseButton->Width) / 2, PauseButton->Top,
                         PauseButton->Width, PauseButton->Height);
  const int needed =
      std::max(left + kViewWidth + kMargin, Label1->Left + Label1->Width + Label1->Left);
  if (const int client = widgetset::ClientWidth(Handle); needed > client) {
    Widen(Width + needed - client);
  }
}

void TMainForm::QuitButtonClick(TObject*) {
  End();
}

void TMainForm::TimerTimer(TObject*) {
  Work.Tick();
  if (View != nullptr) {
    ShowSteering();
  }
}

void TMainForm::FormClose(TObject*, TCloseAction&) {
  Work.Stop();
}

void TMainForm::PauseButtonClick(TObject*) {
  Work.TogglePause();
  ShowSteering();
}

void TMainForm::ShowSteering() {
  if (View == nullptr) {
    return;
  }
  // Read before Look, which overwrites shown_; afterwards the change could no longer be seen and
  // the caption would go stale.
  const bool wasPaused = shown_.Paused;
  if (!Work.Look(shown_)) {
    return;
  }
  View->Invalidate();
  if (shown_.Paused != wasPaused) {
    PauseButton->SetCaption(shown_.Paused ? "Resume" : "Pause");
  }
}

void TMainForm::ViewPaint(TObject*) {
  TCanvas& canvas = *View->Canvas;
  const TiltMapScale& scale = *Work.ViewScale();  // the profile's
  const TiltMapPicture picture = DrawTiltMap(shown_, scale);

  canvas.Pen = {Color, 1, false};
  canvas.Brush = {Color, false};
  canvas.Rectangle(0, 0, View->Width, View->Height);

  canvas.Pen = {kFrame, 1, false};
  canvas.Brush = {kField, false};
  Square(canvas, picture.Map);
  canvas.Pen = {kDeadZoneEdge, 1, false};
  canvas.Brush = {kDeadZone, false};
  Square(canvas, picture.DeadZone);
  canvas.Brush.Clear = true;
  canvas.Pen.Color = kInnerEdge;
  Square(canvas, picture.InnerEdge);
  canvas.Pen.Color = kFullTilt;
  Square(canvas, picture.FullTilt);

  for (const MapMark& mark : picture.Marks) {
    const TColor color = mark.Lit ? kLit : kUnlit;
    canvas.Pen = {color, 1, false};
    canvas.Brush = {color, false};
    const TPoint corners[3] = {{mark.Corners[0].X, mark.Corners[0].Y},
                               {mark.Corners[1].X, mark.Corners[1].Y},
                               {mark.Corners[2].X, mark.Corners[2].Y}};
    canvas.Polygon(corners, 3);
    if (!mark.Label.empty()) {
      canvas.TextOut(mark.LabelAt.X, mark.LabelAt.Y, std::string(mark.Label));
    }
  }

  if (picture.HasVector) {
    canvas.Pen = {kVector, 2, false};
    canvas.MoveTo(picture.Centre.X, picture.Centre.Y);
    canvas.LineTo(picture.VectorEnd.X, picture.VectorEnd.Y);
  }

  canvas.Pen = {kDot, picture.Hollow ? 2 : 1, false};
  canvas.Brush = {kDot, picture.Hollow};
  canvas.Ellipse(picture.Dot.X - kDotRadius, picture.Dot.Y - kDotRadius,
                 picture.Dot.X + kDotRadius + 1, picture.Dot.Y + kDotRadius + 1);

  // The tilt; under it what steers, cut to the view's width in the font it is drawn in.
  canvas.TextOut(picture.TextAt.X, picture.TextAt.Y,
                 picture.Text.substr(0, picture.Text.find('\n')));
  canvas.TextOut(
      picture.TextAt.X, picture.TextAt.Y + kTextLine,
      TiltMapGlanceLine(shown_, scale, View->Width - picture.TextAt.X,
                        [&canvas](const std::string& line) { return canvas.TextWidth(line); }));
}
