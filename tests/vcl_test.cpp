// The class library's event loop and close sequence, with a small form of the test's own.
#include <stdexcept>
#include <vector>

#include "tests/host_fixture.h"
#include "ui/headless/Headless.h"
#include "ui/vcl/Forms.h"

namespace {

using headless::Input;
using headless::Millis;

// A form with a button and a timer whose handlers record what reaches them. Tests set Throws,
// FirstTickTakes and RefuseCloses before running the loop, then read Ticks and Closes to see which
// events were dispatched, and when.
class TProbeForm : public TForm {
 public:
  TButton* Go;
  TTimer* Ticker;
  void GoClick(TObject* Sender);
  void TickerTimer(TObject* Sender);
  void FormClose(TObject* Sender, TCloseAction& Action);

  explicit TProbeForm(TComponent* Owner);

  enum class Throw { Nothing, VclException, StdException, Other } Throws = Throw::Nothing;
  Millis FirstTickTakes = 0;
  int RefuseCloses = 0;
  std::vector<Millis> Ticks;
  int Closes = 0;
};

// Ties the handler names in the form's resource text to the methods. A name there has to match one
// of these strings for its event to reach the form.
const TPublishedMethod kProbeMethods[] = {
    Publish<&TProbeForm::GoClick>("GoClick"),
    Publish<&TProbeForm::TickerTimer>("TickerTimer"),
    Publish<&TProbeForm::FormClose>("FormClose"),
};

// The base constructor runs before Go and Ticker are set, so the children can be looked up by name
// here.
TProbeForm::TProbeForm(TComponent* Owner)
    : TForm(Owner, "TProbeForm", kProbeMethods),
      Go(FindChild<TButton>("Go")),
      Ticker(FindChild<TTimer>("Ticker")) {}

void TProbeForm::GoClick(TObject*) {
  switch (Throws) {
    case Throw::Nothing:
      break;
    case Throw::VclException:
      throw Exception("boom");
    case Throw::StdException:
      throw std::runtime_error("bang");
    case Throw::Other:
      // An int is neither a VCL nor a standard exception, so the loop has no message to take from
      // it; the test expects an empty text.
      throw 42;
  }
}

void TProbeForm::TickerTimer(TObject*) {
  // The time is noted before the wait, so Ticks holds when each handler began. Only the first tick
  // is slow.
  Ticks.push_back(headless::Now());
  if (Ticks.size() == 1) {
    headless::Busy(FirstTickTakes);
  }
}

void TProbeForm::FormClose(TObject*, TCloseAction& Action) {
  // Refused closes are counted too, as the count goes up before the action is chosen.
  ++Closes;
  if (RefuseCloses > 0) {
    --RefuseCloses;
    Action = caNone;
  }
}

class VclTest : public HostTest {
 protected:
  void SetUp() override {
    HostTest::SetUp();
    NewProbeForm();
  }
  void TearDown() override {
    headless::Reset();
    HostTest::TearDown();
  }

  void NewProbeForm() {
    // Clears the simulated desktop first, so a test can call this again for a new form, as the
    // exception test does for each case. The resource has to be set before CreateForm builds the
    // form from it.
    headless::Reset();
    headless::SetFormResource("TPROBEFORM",
                              "object ProbeForm: TProbeForm\n"
                              "  Caption = 'Probe'\n"
                              "  OnClose = FormClose\n"
                              "  object Go: TButton\n"
                              "    OnClick = GoClick\n"
                              "  end\n"
                              "  object Ticker: TTimer\n"
                              "    Interval = 50\n"
                              "    OnTimer = TickerTimer\n"
                              "  end\n"
                              "end\n");
    Application->CreateForm(form);
  }

  static void CloseAt(Millis at) { headless::Schedule(at, {Input::CloseBox}); }

  TProbeForm* form = nullptr;
};

TEST_F(VclTest, ExceptionFromAHandlerIsShownAndTheLoopGoesOn) {
  const struct {
    TProbeForm::Throw Kind;
    const char* Text;
  } cases[] = {
      {TProbeForm::Throw::VclException, "boom"},
      {TProbeForm::Throw::StdException, "bang"},
      {TProbeForm::Throw::Other, ""},
  };
  for (const auto& c : cases) {
    NewProbeForm();
    form->Throws = c.Kind;
    headless::Schedule(60, {Input::Click, "Go"});
    CloseAt(170);
    Application->Run();
    ASSERT_EQ(headless::ErrorBoxes().size(), 1u) << c.Text;
    EXPECT_EQ(headless::ErrorBoxes()[0].Text, c.Text);
    EXPECT_EQ(headless::ErrorBoxes()[0].Caption, Application->Title);
    EXPECT_EQ(headless::ErrorBoxes()[0].At, 60);
    // The tick at 50 comes before the click; those at 100 and 150 show that the timer goes on
    // after the error box.
    EXPECT_EQ(form->Ticks, (std::vector<Millis>{50, 100, 150}));
  }
}

TEST_F(VclTest, LateTickIsNotMadeUp) {
  form->FirstTickTakes = 120;
  CloseAt(300);
  Application->Run();
  // The first handler runs from 50 to 170, past the ticks due at 100 and 150. They give a single
  // late tick at 170, from which the interval counts anew: 220, 270, and then 320, after the
  // close.
  EXPECT_EQ(form->Ticks, (std::vector<Millis>{50, 170, 220, 270}));
}

TEST_F(VclTest, TerminationComesBeforeATimerDueAtTheSameTime) {
  CloseAt(100);
  Application->Run();
  // The timer is also due at 100, the time of the close, and that tick must not appear.
  EXPECT_EQ(form->Ticks, (std::vector<Millis>{50}));
  EXPECT_EQ(headless::Now(), 100);
}

TEST_F(VclTest, ApplicationIsTerminatedFromTheMomentOfTerminate) {
  bool terminatedAtOnce = false;
  headless::ScheduleProbe(60, [&] {
    Application->Terminate();
    terminatedAtOnce = Application->Terminated();
  });
  Application->Run();
  EXPECT_TRUE(terminatedAtOnce);
  EXPECT_EQ(form->Ticks, (std::vector<Millis>{50}));
}

// An error box runs a loop of its own while it is up, which goes on dispatching timer events:
// before the close they tick as usual, after it not once.
TEST_F(VclTest, ModalErrorBoxTicksUntilTheCloseAndNeverAfter) {
  headless::SetErrorBoxShownFor(120);
  form->Throws = TProbeForm::Throw::VclException;
  headless::Schedule(60, {Input::Click, "Go"});  // a box from 60 to 180
  headless::ScheduleProbe(200, [this] {
    // The close comes before the second box, whose own loop then runs for 120 more. The ticks due
    // in that time must not arrive, nor the one due at 200 itself.
    form->Close();
    const Exception late("late");
    Application->ShowException(&late);  // a box from 200 to 320, after the close
  });
  Application->Run();
  EXPECT_EQ(form->Ticks, (std::vector<Millis>{50, 100, 150}));
  ASSERT_EQ(headless::ErrorBoxes().size(), 2u);
  EXPECT_EQ(headless::ErrorBoxes()[1].At, 200);
  EXPECT_EQ(headless::Now(), 320) << "the second box was up for its whole time";
}

TEST_F(VclTest, CloseActionNoneKeepsTheWindowOpen) {
  form->RefuseCloses = 1;
  CloseAt(60);
  CloseAt(130);
  Application->Run();
  EXPECT_EQ(form->Closes, 2);
  // The close at 60 is refused, so the tick at 100 still comes; the close at 130 goes through
  // before the one due at 150.
  EXPECT_EQ(form->Ticks, (std::vector<Millis>{50, 100}));
}

TEST_F(VclTest, InputBeforeRunWaitsForTheWindow) {
  headless::Schedule(0, {Input::Click, "Go"});
  form->Throws = TProbeForm::Throw::VclException;
  CloseAt(10);
  Application->Run();
  EXPECT_EQ(headless::ErrorBoxes().size(), 1u) << "the click reaches the shown window";
}

TEST_F(VclTest, OwnerDestroysComponentsWindowsAndTimers) {
  EXPECT_EQ(headless::Windows().size(), 2u);  // the form and its button
  // The timer has no window, so it is counted apart from the two above.
  EXPECT_EQ(headless::RunningTimers(), 1);
  delete Application;
  // The global would otherwise still point at the destroyed object when the test is torn down.
  Application = nullptr;
  EXPECT_TRUE(headless::Windows().empty());
  EXPECT_EQ(headless::RunningTimers(), 0);
}

TEST_F(VclTest, TimerFollowsItsProperties) {
  form->Ticker->SetEnabled(false);
  EXPECT_EQ(headless::RunningTimers(), 0);
  form->Ticker->SetInterval(30);
  form->Ticker->SetEnabled(true);
  CloseAt(100);
  Application->Run();
  // The new interval counts from 0, when the loop starts; the next tick, at 120, would come after
  // the close.
  EXPECT_EQ(form->Ticks, (std::vector<Millis>{30, 60, 90}));
}

}  // namespace
