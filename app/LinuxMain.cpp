// The native program's entry: reads its environment, the settings and the command line; answers
// --help, --version, --list-sensors and --level; shows the window of the tiltkeys that already
// runs rather than steering twice; else wires the program and runs it. Errors are one line on
// standard error.
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "app/Autostart.h"
#include "app/Help.h"
#include "app/ListProfiles.h"
#include "app/Program.h"
#include "app/Settings.h"
#include "app/SettingsFile.h"
#include "app/Wiring.h"
#include "app/linux/Instance.h"
#include "app/linux/ListSensors.h"
#include "app/linux/Notices.h"
#include "app/linux/Running.h"
#include "ui/gtk/Gtk.h"

namespace {

std::string Env(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr ? value : "";
}

std::string Lower(std::string text) {
  for (char& c : text) {
    c = c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
  }
  return text;
}

// 0 where what was printed on standard output reached it; else 1, with one line that says so
// (standard output a full disk, a closed pipe).
int Written(const char* what) {
  if (std::fflush(stdout) == 0 && !std::ferror(stdout)) {
    return 0;
  }
  std::fprintf(stderr, "tiltkeys: cannot write %s to standard output: %s\n", what,
               std::strerror(errno));
  return 1;
}

// --autostart on|off, for this program where it is.
int Autostart(bool on) {
  const std::string home = settingsfile::ConfigHome();
  if (home.empty()) {
    std::fputs("tiltkeys: --autostart: neither XDG_CONFIG_HOME nor HOME names a folder\n", stderr);
    return 1;
  }
  std::error_code error;
  const std::string program = std::filesystem::read_symlink("/proc/self/exe", error).string();
  if (on && (error || program.empty())) {
    std::fprintf(stderr, "tiltkeys: --autostart: cannot tell where this program is: %s\n",
                 error.message().c_str());
    return 1;
  }
  const AutostartOutcome outcome = SetLinuxAutostart(on, home + "/autostart", program);
  std::fprintf(outcome.Done ? stdout : stderr, "tiltkeys: %s\n", outcome.Said.c_str());
  return outcome.Done ? Written("where the entry is") : 1;
}

}  // namespace

int main(int argc, char** argv) {
  constexpr ProgramKind kLinux = ProgramKind::Linux;
  // GDK's X11 back end probes GLX when it opens the display, which loads the GL driver (with
  // software rendering, LLVM): some 50 MB for a window that draws no GL.
  setenv("GDK_GL", "disable", 0);
  const linuxapp::Notices notices(linuxapp::Notices::Find(Env("PATH")));
  const LinuxEnvironment env{Env("TILTKEYS_SENSOR"), Env("TILTKEYS_HDAPS_ROOT"),
                             Lower(Env("TILTKEYS_INPUT"))};
  linuxapp::Instance instance(Env("XDG_RUNTIME_DIR"));
  Start start;
  try {
    start =
        TakeStart({argv + 1, argv + argc}, kLinux, settingsfile::DefaultPath(), CheckLinuxValue);
    if (start.Asked == Action::Help || start.Asked == Action::Version) {
      const bool version = start.Asked == Action::Version;
      std::fputs(version ? "tiltkeys " TILTKEYS_VERSION "\n"
                         : HelpText(kLinux, start.SettingsNote()).c_str(),
                 stdout);
      if (!start.SettingsError.empty()) {
        std::fprintf(stderr, "tiltkeys: warning: the settings are not used: %s\n",
                     start.SettingsError.c_str());
      }
      return Written(version ? "the version" : "the help");
    }
    if (const RequestAction* request = RequestOf(start.Asked)) {
      return linuxapp::AskTheRunning(instance, *request);
    }
    if (start.Asked == Action::Autostart) {
      return Autostart(start.AutostartOn);
    }
    CheckLinuxOptions(start.Chosen, env);
  } catch (const UsageError& error) {
    std::fprintf(stderr, "tiltkeys: %s\nTry 'tiltkeys --help' for more information.\n",
                 error.what());
    return 2;
  }
  if (start.Asked == Action::ListSensors) {
    std::printf("%s\n", start.SettingsNote().c_str());
    const Frame frame = FrameOf(start.Chosen);
    linuxapp::ListSensors(
        SensorOptionsOf(start.Chosen, env), frame,
        frame.FollowsScreen ? widgetset::ReadScreenRotation(nullptr) : widgetset::ScreenRotation{},
        ReadingRoute(start.Chosen), OutputRoute(start.Chosen, env), stdout);
    return Written("the list of sensors");
  }
  if (start.Asked == Action::ListProfiles) {
    std::fputs(ProfilesText(start, widgetset::ReadFrontWindow()).c_str(), stdout);
    return Written("the list of profiles");
  }
  if (int status = 0; !linuxapp::BecomeTheRunning(instance, argc > 1, status)) {
    return status;
  }
  std::string why;
  std::unique_ptr<Program> program =
      WireLinuxProgram(start.InForce(), env, why, start.ChosenAmong());
  if (program == nullptr) {
    std::fprintf(stderr, "tiltkeys: %s\n", why.c_str());
    return 1;
  }
  linuxapp::TakeRequests(instance, *program);
  const int status = RunProgram(*program);
  program.reset();  // every key released, the stick back at 0, then the devices go
  return widgetset::StartupFailed() ? 1 : status;
}
