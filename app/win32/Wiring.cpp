// The Windows program's wiring; the host build runs the same over its stand-ins.
#include "app/Wiring.h"

#include "output/Keys.h"
#include "output/Pointer.h"
#include "output/win32/KeybdEvent.h"
#include "output/win32/SendInput.h"
#include "sensor/win32/NotebookTilt.h"

namespace {

// The keys through keybd_event, or the pointer through SendInput.
Program::OpenOutput OutputFor(const Options& options) {
  return [options]() -> std::unique_ptr<TiltOutput> {
    if (options.Mouse) {
      return std::make_unique<PointerOutput>(options.Tuned, std::make_unique<SendInputSink>());
    }
    return std::make_unique<KeyOutput<KeybdEventSink>>(Steering(options.Tuned), options.ScanCodes);
  };
}

}  // namespace

std::unique_ptr<Program> WireWindowsProgram(const Options& options,
                                            const std::vector<Profile>& profiles) {
  auto program = std::make_unique<Program>(
      [](std::chrono::milliseconds period) { return std::make_unique<NotebookTilt>(period); },
      OutputFor(options), FrameOf(options));
  program->Pause(options.StartPaused);
  std::vector<Program::OpenOutput> outputs;
  std::vector<TiltMapScale> views{ViewScaleOf(options)};
  for (const Profile& profile : profiles) {
    outputs.push_back(OutputFor(profile.Chosen));
    views.push_back(ViewScaleOf(profile.Chosen));
  }
  if (!profiles.empty()) {
    // Windows tells no one of a new foreground window: each tick looks, one call.
    program->UseProfiles(profiles, std::move(outputs), widgetset::LookAtFrontWindow);
  }
  if (options.View) {
    program->ShowViews(std::move(views));
  }
  if (options.Tray) {
    // Nothing to say where the shell has no tray yet: TaskbarCreated brings the icon later.
    program->InTray([](const std::string&) {});
  }
  return program;
}
