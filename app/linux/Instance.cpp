#include "app/linux/Instance.h"

#include <fcntl.h>
#include <glib-unix.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <poll.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <string_view>
#include <thread>

namespace linuxapp {

namespace {

// Each request is one line; nothing else that comes means anything.
constexpr struct {
  Request Is;
  std::string_view Line;
} kLines[] = {{Request::Level, "level\n"},
              {Request::Show, "show\n"},
              {Request::Pause, "pause\n"},
              {Request::Resume, "resume\n"},
              {Request::Toggle, "toggle\n"}};
constexpr std::string_view kTaken = "taken\n";  // the answer, once the request is taken

// How long a request waits for the one that runs: to connect, to send and to hear its answer.
constexpr auto kAnswerWait = std::chrono::seconds(1);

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

// A connection that has not written its whole line within this long is closed: a client that
// connects and says nothing holds no descriptor for ever.
constexpr guint kLineTime = 1000;  // ms

struct Connection {
  const std::function<bool(Request)>* Take;
  int Fd;
  char Line[8];
  std::size_t Length = 0;
  guint Watch = 0;
  guint Timeout = 0;

  ~Connection() { ::close(Fd); }
};

gboolean OnRequestTimeout(gpointer data) {
  auto* connection = static_cast<Connection*>(data);
  g_source_remove(connection->Watch);
  delete connection;
  return G_SOURCE_REMOVE;
}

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
    // A request that is taken is answered; one that is not (the program is closing) is closed
    // unanswered.
    for (const auto& known : kLines) {
      if (line == known.Line && (*connection->Take)(known.Is)) {
        [[maybe_unused]] const ssize_t sent =
            send(fd, kTaken.data(), kTaken.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
      }
    }
  }
  g_source_remove(connection->Timeout);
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
  auto* connection =
      new Connection{static_cast<const std::function<bool(Request)>*>(take), accepted, {}};
  connection->Watch =
      g_unix_fd_add(accepted, static_cast<GIOCondition>(G_IO_IN | G_IO_HUP | G_IO_ERR),
                    OnRequestData, connection);
  connection->Timeout = g_timeout_add(kLineTime, OnRequestTimeout, connection);
  return G_SOURCE_CONTINUE;
}

}  // namespace

Instance::~Instance() {
  if (watch_ != 0) {
    g_source_remove(watch_);
  }
  if (listening_ >= 0) {
    ::close(listening_);
    ::unlink(RuntimePath("socket").c_str());  // still the lock's holder: the socket is ours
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
    why = folder_.empty() || folder_[0] != '/'
              ? "XDG_RUNTIME_DIR is not set, so no tiltkeys that runs can be reached"
              : "XDG_RUNTIME_DIR is too long for a socket's path, so no tiltkeys that runs can "
                "be reached";
    return false;
  }
  const sockaddr_un address = Address(socketPath);
  const auto deadline = std::chrono::steady_clock::now() + kAnswerWait;
  const auto left = [deadline] {
    const auto wait = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    return static_cast<int>(std::max<std::chrono::milliseconds::rep>(wait.count(), 0));
  };
  // Connected, sent, answered: nothing here waits past the deadline. A program that is
  // starting holds the lock a moment before it listens; one that is stopped or hangs lets its
  // queue of connections fill.
  for (;;) {
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0) {
      why = std::string("cannot make a socket: ") + std::strerror(errno);
      return false;
    }
    if (connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0) {
      std::string_view line;
      for (const auto& known : kLines) {
        line = known.Is == request ? known.Line : line;
      }
      const bool sent = send(fd, line.data(), line.size(), MSG_NOSIGNAL | MSG_DONTWAIT) ==
                        static_cast<ssize_t>(line.size());
      char answer[kTaken.size()] = {};
      std::size_t got = 0;
      pollfd wait{fd, POLLIN, 0};
      while (sent && got < kTaken.size() && poll(&wait, 1, left()) == 1) {
        const ssize_t read = ::read(fd, answer + got, kTaken.size() - got);
        if (read <= 0) {
          break;
        }
        got += static_cast<std::size_t>(read);
      }
      ::close(fd);
      if (std::string_view(answer, got) == kTaken) {
        return true;
      }
      why = left() == 0 ? "the running tiltkeys does not answer"
                        : "the tiltkeys that runs is closing and did not take the request";
      return false;
    }
    const int error = errno;
    ::close(fd);
    if (error != EAGAIN && !LockHeld(lock)) {
      why = "no tiltkeys is running for this user";
      return false;
    }
    if (left() == 0) {
      why = error == EAGAIN ? "the running tiltkeys does not answer"
                            : "the tiltkeys that runs cannot be reached: it has no socket in "
                              "XDG_RUNTIME_DIR";
      return false;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
}

bool Instance::Claim() {
  if (folder_.empty() || folder_[0] != '/') {
    return true;  // no session's folder: every start runs
  }
  const std::string lock = RuntimePath("lock");
  const std::string socketPath = RuntimePath("socket");
  const auto unfound = [this](const std::string& cause) {
    std::fprintf(stderr,
                 "tiltkeys: %s: this tiltkeys runs, but --level and another start cannot find "
                 "it\n",
                 cause.c_str());
    return true;
  };
  if (lock.empty()) {
    return unfound("XDG_RUNTIME_DIR is too long for a socket's path (" + folder_ + ")");
  }
  const int lockFd = ::open(lock.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (lockFd < 0) {
    return unfound("cannot use XDG_RUNTIME_DIR, " + folder_ + ": " + std::strerror(errno));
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
    return true;
  }
  const std::string cause = std::strerror(errno);
  if (fd >= 0) {
    ::close(fd);
  }
  return unfound("cannot listen in XDG_RUNTIME_DIR, " + folder_ + ": " + cause);
}

void Instance::TakeRequests(std::function<bool(Request)> take) {
  take_ = std::move(take);
  if (listening_ >= 0 && watch_ == 0) {
    watch_ = g_unix_fd_add(listening_, G_IO_IN, OnConnection, &take_);
  }
}

}  // namespace linuxapp
