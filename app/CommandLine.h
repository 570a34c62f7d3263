// The Windows program's command line, as one string, into its arguments.
#pragma once

#include <string>
#include <vector>

// The arguments of a command line as Windows' C runtime splits it: white space between them,
// double quotes around spaces, backslashes literal except before a quote.
std::vector<std::string> SplitCommandLine(const char* commandLine);
