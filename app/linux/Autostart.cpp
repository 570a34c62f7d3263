#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "app/Autostart.h"

namespace {

// An argument of Exec, as desktop entries quote it: quoted where it holds a
// reserved character, with `"`, `` ` ``, `$` and `\` escaped inside the quotes; then the
// string's own escape of `\`, and `%` doubled.
std::string ExecArgument(const std::string& argument) {
  const bool quoted = argument.find_first_of(" \t\n\"'\\><~|&;$*?#()`") != std::string::npos;
  std::string text;
  for (const char c : argument) {
    if (c == '%') {
      text += "%%";
    } else if (quoted && (c == '"' || c == '`' || c == '$' || c == '\\')) {
      text += c == '\\' ? "\\\\\\\\" : std::string("\\\\") + c;
    } else {
      text += c;
    }
  }
  return quoted ? '"' + text + '"' : text;
}

// Each missing folder of `path`, the last 0755, those above it 0700 (as a configuration folder).
bool MadeFolders(const std::string& path) {
  for (std::size_t at = path.find('/', 1); at != std::string::npos; at = path.find('/', at + 1)) {
    if (mkdir(path.substr(0, at).c_str(), 0700) != 0 && errno != EEXIST) {
      return false;
    }
  }
  return mkdir(path.c_str(), 0755) == 0 || errno == EEXIST;
}

std::string Failed(const char* what, const std::string& path) {
  return std::string("cannot ") + what + " " + path + ": " + std::strerror(errno);
}

// `text` into `path` whole: written beside it, flushed to the disk, then renamed over it; where
// any step fails, the file beside it goes and `path` is as it was.
bool WrittenWhole(const std::string& path, const std::string& text, std::string& why) {
  std::string temporary = path + ".XXXXXX";
  const int fd = mkstemp(temporary.data());
  if (fd < 0) {
    why = Failed("write", path);
    return false;
  }
  int error = fchmod(fd, 0644) == 0 ? 0 : errno;
  for (std::size_t at = 0; error == 0 && at < text.size();) {
    const ssize_t wrote = write(fd, text.data() + at, text.size() - at);
    if (wrote > 0) {
      at += static_cast<std::size_t>(wrote);
    } else if (wrote == 0 || errno != EINTR) {
      error = wrote == 0 ? EIO : errno;
    }
  }
  if (error == 0 && fsync(fd) != 0) {
    error = errno;
  }
  if (close(fd) != 0 && error == 0) {
    error = errno;
  }
  if (error == 0 && rename(temporary.c_str(), path.c_str()) != 0) {
    error = errno;
  }
  if (error != 0) {
    unlink(temporary.c_str());
    errno = error;
    why = Failed("write", path);
    return false;
  }
  return true;
}

}  // namespace

std::string AutostartEntry(const std::string& program) {
  return "[Desktop Entry]\n"
         "Type=Application\n"
         "Name=tiltkeys\n"
         "Comment=Tilt the notebook to press the arrow keys, from the tray\n"
         "Exec=" +
         ExecArgument(program) +
         " --tray\n"
         "Icon=tiltkeys\n"
         "Terminal=false\n"
         "X-GNOME-Autostart-enabled=true\n";
}

AutostartOutcome SetLinuxAutostart(bool on, const std::string& folder, const std::string& program) {
  const std::string path = folder + "/tiltkeys.desktop";
  AutostartOutcome outcome;
  if (on) {
    if (!MadeFolders(folder)) {
      outcome.Said = Failed("make the folder", folder);
    } else if (WrittenWhole(path, AutostartEntry(program), outcome.Said)) {
      outcome.Done = true;
      outcome.Said = "tiltkeys --tray starts at each login: " + path + " is written";
    }
  } else if (unlink(path.c_str()) == 0) {
    outcome.Done = true;
    outcome.Said = "tiltkeys no longer starts at login: " + path + " is removed";
  } else if (errno == ENOENT || errno == ENOTDIR) {
    outcome.Done = true;
    outcome.Said = "starting at login was not set: there is no " + path;
  } else {
    outcome.Said = Failed("remove", path);
  }
  return outcome;
}
