/*
 * Lays out the option table as text: a usage line wrapped between options, a two-column list for a
 * terminal, and the whole help, which joins these to fixed prose and the settings note. Both walks
 * of the table pass over options that the program does not take, so a new row needs no change
 * here. BoxText works apart from the table, on finished text. Widths are counted in bytes, so
 * columns line up for plain ASCII.
 */
#include "app/Help.h"

#include <algorithm>
#include <string_view>
#include <vector>

std::string UsageLine(ProgramKind program, std::size_t width, std::size_t indent) {
  const std::string start = "usage: tiltkeys";
  // The start is 15 characters long, so by default a wrapped line's options stand after 16 spaces,
  // right under the first.
  indent = indent == kUnderTheFirst ? start.size() : indent;
  std::string usage = start;
  std::size_t line = 0;  // where the last line starts
  for (const Option& option : OptionTable()) {
    // An empty Usage leaves out an option that another's brackets already show: --mouse-speed
    // stands within those of --mouse.
    if (option.Takes(program) && *option.Usage != '\0') {
      const std::string part = option.Usage;
      // The 1 is the space before the option. An option wider than the line still goes on whole,
      // past the width.
      if (width != 0 && usage.size() - line + 1 + part.size() > width) {
        usage += "\n" + std::string(indent, ' ');
        // The indent is already written but belongs to the new line's length, so the start is set
        // back by it.
        line = usage.size() - indent;
      }
      usage += " " + part;
    }
  }
  return usage;
}

std::string HelpColumns(std::span<const HelpRow> rows, std::size_t column, std::size_t width) {
  std::string help;
  for (const HelpRow& row : rows) {
    std::string line = "  " + row.Option;
    // At column 29, "--sensor hdaps|iio|FOLDER" makes a line of 27 and still shares it with its
    // text; one character more would not.
    if (line.size() + 2 > column) {  // too wide for two spaces before the text: a line alone
      help += line + "\n";
      line.clear();
    }
    std::string_view text = row.Text;
    while (!text.empty()) {
      line.append(line.size() < column ? column - line.size() : 1, ' ');
      std::size_t fits = width > line.size() ? width - line.size() : 1;
      if (text.size() > fits) {
        // The search begins at index `fits` itself, so a word that ends exactly at the width stays
        // on the line. With no such space the first word goes out whole; if it is also the last,
        // find gives npos, and substr and min take all that is left.
        const std::size_t space = text.rfind(' ', fits);
        fits = space != std::string_view::npos && space > 0 ? space : text.find(' ');
      }
      line += text.substr(0, fits);
      text.remove_prefix(std::min(text.size(), fits));
      while (!text.empty() && text.front() == ' ') {
        text.remove_prefix(1);
      }
      help += line + "\n";
      line.clear();
    }
  }
  return help;
}

std::string OptionHelp(ProgramKind program) {
  std::vector<HelpRow> rows;
  for (const Option& option : OptionTable()) {
    if (option.Takes(program)) {
      const char* text = program == ProgramKind::Linux && option.LinuxHelp != nullptr
                             ? option.LinuxHelp
                             : option.Help;
      rows.push_back({std::string(option.Name) +
                          (option.Value != nullptr ? std::string(" ") + option.Value : ""),
                      text});
    }
  }
  // Text from column 29 in lines of at most 79 characters leaves 50 for the text.
  return HelpColumns(rows, 29, 79);
}

std::string BoxText(const std::string& text, std::size_t width) {
  std::string wrapped;
  std::string_view rest = text;
  while (!rest.empty()) {
    const std::size_t end = std::min(rest.find('\n'), rest.size());
    std::string_view line = rest.substr(0, end);
    rest.remove_prefix(std::min(end + 1, rest.size()));
    while (line.size() > width) {
      // A space at index `width` counts too, as the line before it is then exactly `width` long.
      // The space goes with the break.
      std::size_t space = line.rfind(' ', width);
      if (space == std::string_view::npos || space == 0) {
        space = line.find(' ');  // a word wider than the line stays whole
        if (space == std::string_view::npos) {
          break;
        }
      }
      wrapped += std::string(line.substr(0, space)) + "\n";
      line.remove_prefix(space + 1);
    }
    wrapped += std::string(line) + (end < text.size() || !rest.empty() ? "\n" : "");
  }
  return wrapped;
}

std::string HelpText(ProgramKind program, const std::string& settingsNote) {
  if (program == ProgramKind::Windows) {
    return UsageLine(program, kBoxWidth, 1) +
           "\n\nTilt the notebook to steer: every 50 ms tiltkeys reads the accelerometer and holds "
           "the arrow keys down while the machine is tilted, in whichever window has the "
           "focus. README.txt, beside tiltkeys.exe, tells each option in full; every flag has a "
           "--no- form that undoes the settings file's.\n\n" +
           settingsNote;
  }
  return UsageLine(program, 80) +
         "\n\n"
         "Tilt the notebook to steer: with each reading of the accelerometer (--rate a\n"
         "second) tiltkeys holds the arrow keys down while the machine is tilted, in\n"
         "whichever window has the focus. The position at start is level. One tiltkeys runs for a "
         "user:\n"
         "another start shows its window. Every flag has a --no- form (--no-pulse) that\n"
         "undoes the settings file's, and an output chosen on the command line replaces\n"
         "the file's.\n"
         "\n" +
         OptionHelp(program) +
         "\n"
         "Environment:\n"
         "  TILTKEYS_SENSOR      as --sensor (the option wins, from the command line or\n"
         "                       the settings file)\n"
         "  TILTKEYS_HDAPS_ROOT  the hdaps sensor's folder (default\n"
         "                       /sys/devices/platform/hdaps)\n"
         "  TILTKEYS_INPUT       uinput or xtest, in any case: send keys by that route\n"
         "                       only (default: uinput, else XTest)\n"
         "  GDK_GL               left as it is if set; else tiltkeys sets it to disable,\n"
         "                       as it draws no OpenGL\n"
         "\n" +
         settingsNote + "\n";
}
