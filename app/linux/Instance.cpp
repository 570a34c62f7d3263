#include "app/linux/Instance.h"

#include <fcntl.h>
#include <glib-unix.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string_view>
#include <thread>

namespace linuxapp {

namespace {

constexpr std::string_view kLevel = "level\n";
constexpr std::string_view kShow = "show\n";

sockaddr_un Address(const std::string& path) {
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
  return address;
}

// Whether a program holds the lock now: it runs, or is starting.
bool LockHeld(const std::string& lock) {
  const int fd = ::open(lock.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
  if (fd < 0) {
    return false;
  }
  const bool held = flock(fd, LOCK_SH | LOCK_NB) != 0 && errno == EWOULDBLOCK;
  ::close(fd);
  return held;
}

struct Connection {
  const std::function<void(Request)>* Take;
  int Fd;
  char Line[8];
  std::size_t Length = 0;
};

gboolean OnRequestData(int fd, GIOCondition, gpointer data) {
  auto* connection = static_cast<Connection*>(data);
  const ssize_t got = ::read(fd, connection->Line + connection->Length,
                             sizeof connection->Line - connection->Length);
  if (got < 0 && (errno == EAGAIN || errno == EINTR)) {
    return G_SOURCE_CONTINUE;
  }
  if (got > 0) {
    connection->Length += static_cast<std::size_t>(got);
    const std::string_view line(connection->Line, connection->Length);
    if (line.find('\n') == std::string_view::npos && connection->Length < sizeof connection->Line) {
      return G_SOURCE_CONTINUE;
    }
    // Only these two lines mean anything; nothing else in them is read.
    if (line == kLevel || line == kShow) {
      (*connection->Take)(line == kLevel ? Request::Level : Request::Show);
    }
  }
  ::close(fd);
  delete connection;
  return G_SOURCE_REMOVE;
}

gboolean OnConnection(int fd, GIOCondition, gpointer take) {
  const int accepted = accept4(fd, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
  if (accepted < 0) {
    return G_SOURCE_CONTINUE;
  }
  ucred peer{};
  socklen_t size = sizeof peer;
  if (getsockopt(accepted, SOL_SOCKET, SO_PEERCRED, &peer, &size) != 0 || peer.uid != geteuid()) {
    ::close(accepted);  // another user's program: the socket's mode should not even let it in
    return G_SOURCE_CONTINUE;
  }
  g_unix_fd_add(
      accepted, static_cast<GIOCondition>(G_IO_IN | G_IO_HUP | G_IO_ERR), OnRequestData,
      new Connection{static_cast<const std::function<void(Request)>*>(take), accepted, {}});
  return G_SOURCE_CONTINUE;
}

}  // namespace

Instance::~Instance() {
  if (watch_ != 0) {
    g_source_remove(watch_);
  }
}

std::string Instance::RuntimePath(const char* name) const {
  if (folder_.empty() || folder_[0] != '/') {
    return {};
  }
  const std::string path = folder_ + "/tiltkeys." + name;
  return path.size() < sizeof(sockaddr_un{}.sun_path) ? path : std::string();
}

bool Instance::Ask(Request request, std::string& why) const {
  const std::string socketPath = RuntimePath("socket");
  const std::string lock = RuntimePath("lock");
  if (socketPath.empty()) {
    why = "XDG_RUNTIME_DIR is not set, so no tiltkeys that runs can be reached";
    return false;
  }
  const sockaddr_un address = Address(socketPath);
  // A program that is starting holds the lock a moment before it listens.
  for (int attempt = 0; attempt < 50; ++attempt) {
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) {
      why = std::string("cannot make a socket: ") + std::strerror(errno);
      return false;
    }
    if (connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0) {
      const std::string_view line = request == Request::Level ? kLevel : kShow;
      const bool sent =
          send(fd, line.data(), line.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(line.size());
      ::close(fd);
      if (!sent) {
        why = "the tiltkeys that runs did not take the request";
      }
      return sent;
    }
    ::close(fd);
    if (!LockHeld(lock)) {
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  why = "no tiltkeys is running for this user";
  return false;
}

bool Instance::Claim() {
  const std::string lock = RuntimePath("lock");
  const std::string socketPath = RuntimePath("socket");
  if (lock.empty()) {
    return true;
  }
  const int lockFd = ::open(lock.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (lockFd < 0) {
    return true;
  }
  if (flock(lockFd, LOCK_EX | LOCK_NB) != 0) {
    const bool another = errno == EWOULDBLOCK;
    ::close(lockFd);
    return !another;
  }
  // Held until the process ends. A socket left by a program that ended without removing it is
  // replaced: only the lock's holder binds.
  ::unlink(socketPath.c_str());
  const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
  const sockaddr_un address = Address(socketPath);
  const mode_t before = umask(0077);  // the owner's only, from its making on
  const bool bound =
      fd >= 0 && bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
  umask(before);
  if (bound && listen(fd, 4) == 0) {
    listening_ = fd;
  } else if (fd >= 0) {
    ::close(fd);
  }
  return true;
}

void Instance::TakeRequests(std::function<void(Request)> take) {
  take_ = std::move(take);
  if (listening_ >= 0 && watch_ == 0) {
    watch_ = g_unix_fd_add(listening_, G_IO_IN, OnConnection, &take_);
  }
}

}  // namespace linuxapp
