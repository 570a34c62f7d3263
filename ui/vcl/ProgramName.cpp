// The program's name on the hosts other than Windows: the file it was started from, without
// folder or extension, as the C library keeps it.
#include <cerrno>
#include <string>

#include "ui/vcl/WidgetSet.h"

std::string widgetset::ProgramName() {
  const std::string name = program_invocation_short_name;
  return name.substr(0, name.rfind('.'));
}
