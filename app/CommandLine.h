// The Windows program's command line: the steering's options, or --help. A GUI program has no
// console, so the usage and every error go to a message box.
#pragma once

#include <optional>
#include <string>
#include <vector>

// The arguments of a command line as Windows' C runtime splits it: white space between them,
// double quotes around spaces, backslashes literal except before a quote.
std::vector<std::string> SplitCommandLine(const char* commandLine);

// Applies the options to the program's steering. Returns nothing if the program is to run; the
// exit status if it is to end at once: 0 after the usage that --help asked for, 2 after a box
// that names a bad option.
std::optional<int> TakeCommandLine(const char* commandLine);
