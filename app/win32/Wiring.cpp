// The Windows program's wiring; the host build runs the same over its stand-ins.
#include "app/Wiring.h"

#include "output/Keys.h"
#include "output/Pointer.h"
#include "output/win32/KeybdEvent.h"
#include "output/win32/SendInput.h"
#include "sensor/win32/NotebookTilt.h"

std::unique_ptr<Program> WireWindowsProgram(const Options& options) {
  auto program = std::make_unique<Program>(
      [](std::chrono::milliseconds period) { return std::make_unique<NotebookTilt>(period); },
      [options]() -> std::unique_ptr<TiltOutput> {
        if (options.Mouse) {
          return std::make_unique<PointerOutput>(options.Tuned, std::make_unique<SendInputSink>());
        }
        return std::make_unique<KeyOutput<KeybdEventSink>>(Steering(options.Tuned),
                                                           options.ScanCodes);
      },
      FrameOf(options));
  program->Pause(options.StartPaused);
  if (options.View) {
    program->ShowView(ViewScaleOf(options));
  }
  return program;
}
