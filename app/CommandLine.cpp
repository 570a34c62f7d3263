#include "app/CommandLine.h"

#include "app/Startup.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/WidgetSet.h"
#include "steering/Outputs.h"
#include "steering/Steering.h"
#include "ui/MainForm.h"

namespace {

std::string Usage() {
  return std::string("usage: tiltkeys ") + kSteeringUsage + " [--config FILE] [--level] [--help]";
}

std::string Help(const Start& start) {
  constexpr OptionHelp kWindowsOnly[] = {
      {"--scan-codes",
       "every key event also carries the key's scan code, for games that read the keyboard by "
       "scan code (DirectInput, raw input)"},
      {"--config FILE",
       "read the options from FILE instead of %APPDATA%\\tiltkeys\\tiltkeys.conf, one a line as "
       "here (--keys wasd); the command line wins over the file"},
      {"--level",
       "the tiltkeys that runs takes the machine's present position as level; this start then "
       "ends"},
      {"--help", "show this and exit"},
  };
  return Usage() +
         "\n\nTilt the notebook to steer: every 50 ms tiltkeys reads the accelerometer and holds "
         "the arrow keys down while the machine is tilted, in whichever window has the focus.\n\n" +
         HelpLines(kSteeringHelp) + HelpLines(kWindowsOnly) + "\n" + start.SettingsNote();
}

}  // namespace

std::vector<std::string> SplitCommandLine(const char* commandLine) {
  std::vector<std::string> args;
  if (commandLine == nullptr) {
    return args;
  }
  const char* c = commandLine;
  while (true) {
    while (*c == ' ' || *c == '\t') {
      ++c;
    }
    if (*c == '\0') {
      return args;
    }
    std::string arg;
    bool quoted = false;
    while (*c != '\0' && (quoted || (*c != ' ' && *c != '\t'))) {
      std::size_t backslashes = 0;
      while (*c == '\\') {
        ++backslashes;
        ++c;
      }
      if (*c == '"') {
        // 2n backslashes and a quote: n backslashes and the quote opens or closes; 2n + 1: n
        // backslashes and a literal quote.
        arg.append(backslashes / 2, '\\');
        if (backslashes % 2 == 1) {
          arg += '"';
        } else if (quoted && c[1] == '"') {
          arg += '"';  // "" inside quotes is a literal quote
          ++c;
        } else {
          quoted = !quoted;
        }
        ++c;
      } else {
        arg.append(backslashes, '\\');
        if (*c != '\0' && (quoted || (*c != ' ' && *c != '\t'))) {
          arg += *c++;
        }
      }
    }
    args.push_back(arg);
  }
}

std::optional<int> TakeCommandLine(const char* commandLine) {
  constexpr std::string_view kActions[] = {"--help", "--level"};
  SteeringOptions options;
  Start start;
  try {
    start = TakeStart(SplitCommandLine(commandLine), kActions, options,
                      [](const std::vector<std::string>&, std::size_t&) { return false; });
    if (start.Action.empty() && options.Gamepad) {
      throw UsageError(
          "--gamepad: a virtual gamepad needs the native Linux program; Windows has no gamepad "
          "without a driver of its own that XInput or DirectInput games would see (--mouse "
          "works here)");
    }
  } catch (const UsageError& error) {
    widgetset::ShowErrorBox(std::string(error.what()) + "\n\n" + Usage(), Application->Title);
    return 2;
  }
  if (start.Action == "--help") {
    widgetset::ShowInfoBox(Help(start), Application->Title);
    return 0;
  }
  if (start.Action == "--level") {
    if (!widgetset::SendLevelRequest(kMainFormClass, kMainFormCaption)) {
      widgetset::ShowErrorBox("tiltkeys is not running, so there is nothing to level.",
                              Application->Title);
      return 1;
    }
    return 0;
  }
  ProgramSteering() = Steering(options);
  if (options.Mouse) {
    ProgramAnalogOutput() = std::make_unique<PointerOutput>(options);
  }
  return std::nullopt;
}
