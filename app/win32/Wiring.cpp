// The Windows program's wiring; the host build runs the same over its stand-ins.
#include "app/Wiring.h"

#include "output/Keys.h"
#include "output/Pointer.h"
#include "output/win32/KeybdEvent.h"
#include "output/win32/SendInput.h"
#include "sensor/NotebookTilt.h"
#include "sensor/Rotation.h"

std::unique_ptr<Program> WireWindowsProgram(const Options& options) {
  return std::make_unique<Program>(
      [turns =
           options.QuarterTurns](std::chrono::milliseconds period) -> std::unique_ptr<TiltSource> {
        std::unique_ptr<TiltSource> source = std::make_unique<NotebookTilt>(period);
        if (turns != 0) {  // with none, the device's reading as it is
          source = std::make_unique<RotatedTilt>(std::move(source), turns);
        }
        return source;
      },
      [options]() -> std::unique_ptr<TiltOutput> {
        if (options.Mouse) {
          return std::make_unique<PointerOutput>(options.Tuned, std::make_unique<SendInputSink>());
        }
        return std::make_unique<KeyOutput<KeybdEventSink>>(Steering(options.Tuned),
                                                           options.ScanCodes);
      });
}
