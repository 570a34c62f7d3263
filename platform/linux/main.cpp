// The native program's entry: reads the command line, prepares GTK's environment, starts the
// program's WinMain as Windows would, and at the end releases the keys it holds.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/linux/Keys.h"
#include "platform/linux/Startup.h"
#include "platform/os.h"

namespace {

constexpr const char* kUsage = "usage: tiltkeys [--help] [--version]";

constexpr const char* kHelp =
    "Tilt the notebook to steer: every 50 ms tiltkeys reads the accelerometer and holds the\n"
    "arrow keys down while the machine is tilted, in whichever window has the focus.\n"
    "\n"
    "  --help      print this help and exit\n"
    "  --version   print the version and exit\n"
    "\n"
    "Environment:\n"
    "  TILTKEYS_HDAPS_ROOT   the hdaps sensor's sysfs folder (default "
    "/sys/devices/platform/hdaps)\n"
    "  TILTKEYS_INPUT        uinput or xtest: send keys by that route only (default: uinput,\n"
    "                        else XTest)\n"
    "  GDK_GL                left to the user if set; tiltkeys sets it to disable, as it draws\n"
    "                        no OpenGL\n";

}  // namespace

int main(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--help") == 0) {
      std::printf("%s\n\n%s", kUsage, kHelp);
      return 0;
    }
    if (std::strcmp(argv[i], "--version") == 0) {
      std::printf("tiltkeys %s\n", TILTKEYS_VERSION);
      return 0;
    }
    std::fprintf(stderr, "tiltkeys: unknown option '%s'; %s\n", argv[i], kUsage);
    return 2;
  }
  // GDK's X11 back end probes GLX when it opens the display, which loads the GL driver (with
  // software rendering, LLVM): some 50 MB for a window that draws no GL.
  setenv("GDK_GL", "disable", 0);

  const int status = WinMain(nullptr, nullptr, const_cast<LPSTR>(""), SW_SHOWNORMAL);
  linuxos::CloseKeys();
  return linuxos::StartupFailed() ? 1 : status;
}
