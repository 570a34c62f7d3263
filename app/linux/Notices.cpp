/*
 * Puts a pipe in the place of standard error, so that the program's own messages also appear as
 * desktop notifications. A reader thread copies what comes through the pipe to the former standard
 * error and hands the lines with the program's prefix to notify-send. `terminal_` holds the former
 * descriptor and, while not negative, marks the pipe as in place; Finish undoes it all, from the
 * destructor or at a quick exit.
 */
#include "app/linux/Notices.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <string_view>

extern char** environ;

namespace linuxapp {

namespace {

constexpr std::string_view kOwn = "tiltkeys: ";

// The one that passes standard error on: a program that ends at once (std::quick_exit, as when
// the display is lost) still passes on what it said.
Notices* passing = nullptr;

// `line` must begin with kOwn, which Pass checks: "tiltkeys: no sensor" is shown as "no sensor".
// The "--" keeps a body that starts with a dash from being read as an option.
void Notify(const std::string& notifySend, const std::string& line) {
  std::string body = line.substr(kOwn.size());
  char* argv[] = {const_cast<char*>(notifySend.c_str()),
                  const_cast<char*>("--app-name=tiltkeys"),
                  const_cast<char*>("--"),
                  const_cast<char*>("tiltkeys"),
                  body.data(),
                  nullptr};
  pid_t child = 0;
  if (posix_spawn(&child, notifySend.c_str(), nullptr, nullptr, argv, environ) == 0) {
    // Waiting leaves no zombie and keeps notices in order, but holds up the reader meanwhile.
    waitpid(child, nullptr, 0);
  }
}

}  // namespace

std::string Notices::Find(const std::string& path) {
  std::string_view folders = path;
  while (!folders.empty()) {
    const std::size_t colon = std::min(folders.find(':'), folders.size());
    const std::string candidate = std::string(folders.substr(0, colon)) + "/notify-send";
    // Empty and relative entries of the path are passed over.
    if (colon > 0 && candidate[0] == '/' && access(candidate.c_str(), X_OK) == 0) {
      return candidate;
    }
    folders.remove_prefix(std::min(colon + 1, folders.size()));
  }
  return {};
}

Notices::Notices(std::string notifySend) : notifySend_(std::move(notifySend)) {
  int pipe[2];
  if (notifySend_.empty() || isatty(STDERR_FILENO) || pipe2(pipe, O_CLOEXEC) != 0) {
    return;
  }
  std::fflush(stderr);
  // The copy is numbered 3 or higher, clear of the standard streams, and is closed in programs
  // that are started.
  terminal_ = fcntl(STDERR_FILENO, F_DUPFD_CLOEXEC, 3);
  if (terminal_ < 0 || dup2(pipe[1], STDERR_FILENO) < 0) {
    ::close(pipe[0]);
    ::close(pipe[1]);
    if (terminal_ >= 0) {
      ::close(terminal_);
      terminal_ = -1;
    }
    return;
  }
  ::close(pipe[1]);
  reader_ = std::thread(&Notices::Pass, this, pipe[0]);
  passing = this;
  // A static, so the handler is registered once however many instances are made; it looks at
  // `passing` only when it runs.
  static const bool registered = std::at_quick_exit([] {
                                   if (passing != nullptr) {
                                     passing->Finish();
                                   }
                                 }) == 0;
  (void)registered;
}

Notices::~Notices() {
  Finish();
}

void Notices::Finish() {
  if (terminal_ < 0) {
    return;
  }
  passing = nullptr;
  // Flushed while standard error is still the pipe, so the last words reach the reader too.
  std::fflush(stderr);
  dup2(terminal_, STDERR_FILENO);  // the pipe's last writer closes: the reader ends
  // The reader writes to `terminal_`, so it must have ended before that is closed.
  reader_.join();
  ::close(terminal_);
  terminal_ = -1;
}

void Notices::Pass(int from) {
  std::string line;
  char buffer[512];
  ssize_t got = 0;
  while ((got = ::read(from, buffer, sizeof buffer)) > 0 || (got < 0 && errno == EINTR)) {
    for (ssize_t i = 0; i < got; ++i) {
      line += buffer[i];
      if (buffer[i] == '\n') {
        [[maybe_unused]] const ssize_t written = ::write(terminal_, line.data(), line.size());
        if (line.compare(0, kOwn.size(), kOwn) == 0) {
          line.pop_back();
          Notify(notifySend_, line);
        }
        line.clear();
      }
    }
  }
  // A last line without its newline is copied but not notified.
  if (!line.empty()) {
    [[maybe_unused]] const ssize_t written = ::write(terminal_, line.data(), line.size());
  }
  ::close(from);
}

}  // namespace linuxapp
