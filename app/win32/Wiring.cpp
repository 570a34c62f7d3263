// The Windows program's wiring; the host build runs the same over its stand-ins.
#include "app/Wiring.h"

#include "output/Keys.h"
#include "output/Pointer.h"
#include "output/win32/KeybdEvent.h"
#include "output/win32/SendInput.h"
#include "sensor/Frame.h"
#include "sensor/NotebookTilt.h"

std::unique_ptr<Program> WireWindowsProgram(const Options& options) {
  const Frame frame = FrameOf(options);
  return std::make_unique<Program>(
      [frame](std::chrono::milliseconds period) {
        return Framed(std::make_unique<NotebookTilt>(period), frame);
      },
      [options]() -> std::unique_ptr<TiltOutput> {
        if (options.Mouse) {
          return std::make_unique<PointerOutput>(options.Tuned, std::make_unique<SendInputSink>());
        }
        return std::make_unique<KeyOutput<KeybdEventSink>>(Steering(options.Tuned),
                                                           options.ScanCodes);
      },
      frame.FollowsScreen);
}
