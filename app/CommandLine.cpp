#include "app/CommandLine.h"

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
