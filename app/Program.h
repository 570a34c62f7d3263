// A program as its wiring builds it (app/Wiring.h): the sensor and the output, opened with the
// window, and each tick the one path from the one to the other: read the sensor, turn the
// reading into the picture's frame where that changes it, hand the tilt to the output. RunProgram
// runs it: the application, the main window, the event loop.
#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <utility>

#include "app/Options.h"
#include "app/Profiles.h"
#include "output/TiltOutput.h"
#include "sensor/Frame.h"
#include "sensor/TiltSource.h"
#include "ui/MainForm.h"

class Program final : public Steerer {
 public:
  using OpenSensor = std::function<std::unique_ptr<TiltSource>(std::chrono::milliseconds period)>;
  using OpenOutput = std::function<std::unique_ptr<TiltOutput>()>;

  // Both are called when the window opens, the output first. A program whose frame follows the
  // screen (--rotate auto) is told the display's rotation when the window opens and whenever it
  // turns.
  Program(OpenSensor openSensor, OpenOutput openOutput, const Frame& frame = {})
      : openSensor_(std::move(openSensor)), frame_(frame), turns_(frame.Turns()) {
    outputs_.push_back({std::move(openOutput), nullptr});
  }

  void Start(std::chrono::milliseconds period) override {
    output_ = OutputOf(profile_);
    sensor_ = openSensor_(period);
    timerPeriod_ = period;
    if (watch_) {
      release_ = watch_(*sensor_);
    }
  }
  // A failed read leaves the tilt as the last good one left it, and the output steers with it,
  // unless paused. Paced, the sensor has handed the tilt in already.
  void Tick() override {
    if (eachTick_) {
      eachTick_();
    }
    if (!handed_ && sensor_->Read(tilt_) && turns_) {
      tilt_ = frame_.Applied(tilt_);
    }
    if (still_ != 0) {
      return;
    }
    output_->Steer(tilt_);
    steered_ = true;
  }
  // What the output holds is let go (every key up, the stick at 0) before the sensor closes,
  // however the window was closed.
  void Stop() override {
    if (steered_ && output_ != nullptr) {
      output_->Steer({});
      steered_ = false;
    }
    output_ = nullptr;
    if (release_) {
      std::exchange(release_, nullptr)(std::move(sensor_));
    }
    sensor_.reset();
  }

  // The event loop that the sensor's descriptor and deadline go on (TiltSource::Fd), where it
  // has them: `watch` is called with the sensor when it opens, and what it returns takes the
  // sensor back when the window closes, to free it once no dispatch of it runs.
  using Release = std::function<void(std::unique_ptr<TiltSource>)>;
  using WatchSensor = std::function<Release(TiltSource&)>;
  void WatchSensorOn(WatchSensor watch) { watch_ = std::move(watch); }

  // Each reading is steered as it comes, where the sensor can pace the ticks; an output that
  // moves on while the tilt stands (the pointer) is steered again every `reading` meanwhile,
  // by the window's timer, which stops once it is still.
  void PaceBySensor(std::chrono::milliseconds reading) { paced_ = reading; }
  bool Pace(std::function<void()> tick, RunTimer timer) override {
    if (!paced_ || sensor_ == nullptr) {
      return false;
    }
    timer_ = std::move(timer);
    // Each reading's tick, with the tilt that the sensor hands in, then the timer as the output
    // needs it; pacing lost, the timer ticks and reads at the window's period from then on, as
    // if never paced.
    const auto steer = [this, tick = std::move(tick)](const Tilt& tilt) {
      if (sensor_ == nullptr) {
        return;  // closed within the dispatch that hands this in: nothing steers any more
      }
      tilt_ = turns_ ? frame_.Applied(tilt) : tilt;
      tick();
      FollowOutput();
    };
    if (!sensor_->Pace(steer, [this] {
          handed_ = false;
          RunTimer timer = std::move(timer_);
          timer_ = nullptr;
          timer(timerPeriod_);
        })) {
      timer_ = nullptr;
      return false;
    }
    handed_ = true;
    return true;
  }

  // The next good reading is level (tiltkeys --level); the keys that it puts inside the dead
  // zone are released by the tick that reads it. Nothing before the window opens or after it
  // closes.
  void Level() {
    if (sensor_ != nullptr) {
      sensor_->Level();
    }
  }

  // Paused, nothing is steered: what the output holds is let go at once (every key up, the
  // stick at 0, the pointer still), and the sensor is read on, so the tilt and a level go on.
  // Resumed, the next tick steers with the tilt of the moment. Before the window opens, this
  // is how the program starts.
  void Pause(bool paused) {
    Still(kPaused, paused);
    TellTray();
  }
  bool Paused() const { return (still_ & kPaused) != 0; }
  // While the tray's menu is open (Windows), where it has the keyboard's focus: nothing is
  // steered, what was held is let go, and the next tick once it closes steers again.
  void MenuOpen(bool open) { Still(kMenuOpen, open); }

  // What another start asks: to level, pause, resume or toggle (a window's Show is the
  // window's own).
  void Take(Request request) {
    switch (request) {
      case Request::Level:
        Level();
        break;
      case Request::Pause:
      case Request::Resume:
      case Request::Toggle:
        Pause(request == Request::Pause || (request == Request::Toggle && !Paused()));
        break;
      case Request::Show:
        break;
    }
  }

  // The profiles of the settings file, each with its output (made the first time that it is
  // steered with, and kept until the program ends) and, with --view, its view's scale; the
  // constructor's output is the defaults'. The window in front picks one (FrontChanged).
  // `lookAtFront`, where the desktop has no event for that, is called on every tick.
  void UseProfiles(std::vector<Profile> profiles, std::vector<OpenOutput> outputs,
                   std::function<void()> lookAtFront = nullptr) {
    profiles_ = std::move(profiles);
    for (OpenOutput& open : outputs) {
      outputs_.push_back({std::move(open), nullptr});
    }
    lookAtFront_ = std::move(lookAtFront);
    EachTick();
  }
  bool HasProfiles() const { return !profiles_.empty(); }
  // Another window is in front: its profile steers, or the defaults where none is for it. Our
  // own window keeps the profile in use. A change releases at once what the old output holds
  // (every key up, the stick at 0, the pointer still); the next tick steers with the new one.
  void FrontChanged(const widgetset::FrontWindow& window) {
    const bool known = window.From != widgetset::FrontWindow::Source::Unknown;
    if (known != frontKnown_) {
      frontKnown_ = known;
      ++switches_;  // the view says whether the window is known
    }
    if (!window.Ours) {
      SwitchProfile(ProfileFor(profiles_, window));
    }
    TellTray();
  }
  // The profile's name for the view: "racing", "the defaults", and where the
  // desktop does not say which window is in front, "the defaults (window unknown)".
  std::string ProfileText() const {
    if (profile_ != 0) {
      return profiles_[profile_ - 1].Name;
    }
    return frontKnown_ ? "the defaults" : "the defaults (window unknown)";
  }

  // The window shows the view (--view), each profile's drawn to its own scale: the defaults',
  // then each profile's, as UseProfiles has them.
  void ShowViews(std::vector<TiltMapScale> scales) { views_ = std::move(scales); }
  const TiltMapScale* ViewScale() const override {
    return views_.empty() ? nullptr : &views_[profile_];
  }
  // The tilt of the last tick, even paused, what the output holds for it, and the sensor. At
  // rest this is a comparison: where the tilt, the pause and whether anything was steered are
  // as the view last found them, the keys held are too (unless they pulse), and the sensor is
  // asked again at the first look and then once in kSensorLooks (a second of ticks at 50 ms, less
  // at a faster --rate), or with a new tilt, as a new sensor brings (it starts level).
  static constexpr unsigned kSensorLooks = 20;
  bool Look(TiltMapState& shown) override {
    const bool sensorLook = looksToSensor_ == 0;
    looksToSensor_ = sensorLook ? kSensorLooks - 1 : looksToSensor_ - 1;
    if (tilt_.Horizontal == shown.At.Horizontal && tilt_.Vertical == shown.At.Vertical &&
        Paused() == shown.Paused && steered_ == lookedSteered_ && !heldMoves_ && !sensorLook &&
        ProfileShown() == shown.ProfileChange) {
      return false;
    }
    lookedSteered_ = steered_;
    TiltMapReading reading;
    reading.At = {tilt_.Horizontal, tilt_.Vertical};  // the view's whole counts
    reading.Held = steered_ ? output_->Held(tilt_) : 0;
    reading.Paused = Paused();
    const SensorShown sensor = sensor_ != nullptr ? sensor_->Shown() : SensorShown{};
    reading.Sensor = sensor.Name;
    reading.CountsPerDegree = sensor.CountsPerDegree;
    reading.SensorChange = sensor.Change;
    std::string profile;
    if (!profiles_.empty()) {
      profile = ProfileText();
      reading.Profile = profile;
      reading.ProfileChange = ProfileShown();
    }
    return shown.Take(reading);
  }
  void TogglePause() override { Take(Request::Toggle); }

  // --tray: the program lives in the notification area, its window hidden until asked for.
  // Where the desktop has no tray, `noTray` is told why, once, and the window is shown.
  void InTray(std::function<void(const std::string& why)> noTray) { noTray_ = std::move(noTray); }
  bool WantsTray() const { return noTray_ != nullptr; }
  void NoTray(const std::string& why) const { noTray_(why); }
  // The tray's icon is shown: `show` is told its look whenever that changes (looked at on each
  // tick, at a pause and at a switch of profile).
  void ShowTray(std::function<void(const widgetset::TrayLook&)> show) {
    showTray_ = std::move(show);
    trayShown_ = TrayShown{SensorThere(), Paused(), switches_};  // as the icon was shown
    EachTick();
  }
  // Steering, paused or without a sensor, and the profile in use: "tiltkeys: paused (racing)".
  widgetset::TrayLook TrayLook() const {
    using State = widgetset::TrayLook::State;
    widgetset::TrayLook look;
    look.Paused = Paused();
    look.Is = !SensorThere() ? State::NoSensor : look.Paused ? State::Paused : State::Steering;
    look.Tip = look.Is == State::NoSensor ? "tiltkeys: no sensor"
               : look.Paused              ? "tiltkeys: paused"
                                          : "tiltkeys: steering";
    if (!profiles_.empty()) {
      look.Tip += " (" + ProfileText() + ")";
    }
    return look;
  }

  bool FollowsScreen() const { return frame_.FollowsScreen; }
  // The display's picture is turned by `quarterTurns` now. Where that turns the frame, what the
  // old frame holds is released at once (every key up, the stick at 0), and the next tick
  // steers in the new one.
  void ScreenTurned(int quarterTurns) {
    if (sensor_ == nullptr || !frame_.Turn(quarterTurns)) {
      return;
    }
    turns_ = frame_.Turns();
    tilt_ = {};
    if (steered_) {
      output_->Steer(tilt_);
      FollowOutput();
    }
  }

 private:
  // Why nothing is steered, where anything is (Tick's one test of it).
  enum : unsigned { kPaused = 1, kMenuOpen = 2 };
  void Still(unsigned why, bool on) {
    if (on && still_ == 0 && steered_) {
      output_->Steer({});
      steered_ = false;
      FollowOutput();
    }
    still_ = on ? still_ | why : still_ & ~why;
  }

  // What each tick looks at first, where there is anything: the window in front, the tray.
  void EachTick() {
    if (!lookAtFront_ && !showTray_) {
      eachTick_ = nullptr;
      return;
    }
    eachTick_ = [this] {
      if (lookAtFront_) {
        lookAtFront_();
      }
      TellTray();
    };
  }
  bool SensorThere() const { return sensor_ != nullptr && !sensor_->Shown().Name.empty(); }
  // The tray is told where what it shows has changed: a comparison of three values.
  void TellTray() {
    if (!showTray_) {
      return;
    }
    const TrayShown now{SensorThere(), Paused(), switches_};
    if (now == trayShown_) {
      return;
    }
    trayShown_ = now;
    showTray_(TrayLook());
  }

  // What tells the view of another profile: 0 where there are none, else one more each switch.
  unsigned ProfileShown() const { return profiles_.empty() ? 0 : switches_ + 1; }

  // The output of `profile`, made now if it has not been.
  TiltOutput* OutputOf(std::size_t profile) {
    ProfileOutput& output = outputs_[profile];
    if (output.Made == nullptr) {
      output.Made = output.Open();
    }
    heldMoves_ = !output.Made->HeldFollowsTilt();
    return output.Made.get();
  }

  void SwitchProfile(std::size_t profile) {
    if (profile == profile_) {
      return;
    }
    if (steered_) {
      output_->Steer({});
      steered_ = false;
      FollowOutput();
    }
    profile_ = profile;
    ++switches_;
    if (output_ != nullptr) {
      output_ = OutputOf(profile);
    }
  }

  // Paced, the timer runs while the output moves on by itself, and only then.
  void FollowOutput() {
    if (!timer_) {
      return;
    }
    const bool moving = output_->Moving();
    if (moving != timerRuns_) {
      timerRuns_ = moving;
      timer_(moving ? *paced_ : std::chrono::milliseconds(0));
    }
  }

  OpenSensor openSensor_;
  std::unique_ptr<TiltSource> sensor_;
  struct ProfileOutput {
    OpenOutput Open;
    std::unique_ptr<TiltOutput> Made;  // at its first use
  };
  std::vector<ProfileOutput> outputs_;  // the defaults', then each profile's
  TiltOutput* output_ = nullptr;        // the one in use, while the window is open
  std::vector<Profile> profiles_;
  std::size_t profile_ = 0;  // in use: 0 the defaults, 1 the first profile
  unsigned switches_ = 0;
  bool frontKnown_ = false;  // the desktop said which window is in front
  std::function<void()> lookAtFront_;
  std::function<void()> eachTick_;  // lookAtFront_ and TellTray, where either is wanted
  std::function<void(const std::string&)> noTray_;  // with --tray
  std::function<void(const widgetset::TrayLook&)> showTray_;
  struct TrayShown {
    bool Sensor;
    bool Paused;
    unsigned Switches;
    bool operator==(const TrayShown&) const = default;
  };
  TrayShown trayShown_{};
  Frame frame_;
  bool turns_;            // the frame changes a reading: the tick's one test of it
  bool steered_ = false;  // a tick has steered, so something may be held
  unsigned still_ = 0;    // kPaused, kMenuOpen
  std::optional<std::chrono::milliseconds> paced_;  // a reading's period, where paced
  bool handed_ = false;                             // paced: the sensor hands each tilt in
  WatchSensor watch_;
  Release release_;
  RunTimer timer_;  // the window's timer, while paced
  bool timerRuns_ = false;
  std::chrono::milliseconds timerPeriod_{0};
  Tilt tilt_;
  std::vector<TiltMapScale> views_;
  bool heldMoves_ = false;      // the keys held change at one tilt (--pulse)
  unsigned looksToSensor_ = 0;  // looks before the next that asks the sensor: 0, the first
  bool lookedSteered_ = false;  // steered_, as the view's last look found it
};

// A request of another start, taken by the program and shown in the window's view.
void TakeRequest(Program& program, Request request);

// The main window over `program`, and the event loop, with whatever escapes them shown in the
// error box; level requests from another start go to the program, and so does the display's
// rotation where it follows it. The exit status, 0.
int RunProgram(Program& program);
