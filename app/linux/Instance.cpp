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
#include <charconv>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string_view>
#include <thread>

namespace linuxapp {

namespace {

// Each request is one line: its word, and the time by which the asker wants the answer, in
// milliseconds of the system's monotonic clock ("toggle 81234567\n"); nothing else that comes
// means anything. A request whose asker has given up by the time it is read is dropped
// unanswered: a request reported as failed is never carried out later.
constexpr struct {
  Request Is;
  std::string_view Word;
} kWords[] = {{Request::Level, "level"},
              {Request::Show, "show"},
              {Request::Pause, "pause"},
              {Request::Resume, "resume"},
              {Request::Toggle, "toggle"}};
constexpr std::string_view kTaken = "taken\n";  // the answer, once the request is taken

// How long a request waits for the one that runs: to connect, to send and to hear its answer.
constexpr auto kAnswerWait = std::chrono::seconds(1);
// The least time left before the asker's deadline for a request to be taken, so that the
// answer reaches the asker before it gives up.
constexpr auto kAnswerMargin = std::chrono::milliseconds(100);

using Clock = std::chrono::steady_clock;  // the system's monotonic clock, every process's

std::int64_t Millis(Clock::time_point at) {
  return std::chrono::duration_cast<std::chrono::milliseconds>(at.time_since_epoch()).count();
}

// The request of a whole `line`, where it is one and its deadline leaves time to answer.
std::optional<Request> Wanted(std::string_view line, Clock::time_point now) {
  const std::size_t space = line.find(' ');
  if (space == std::string_view::npos || line.back() != '\n') {
    return std::nullopt;
  }
  const std::string_view word = line.substr(0, space);
  const std::string_view deadline = line.substr(space + 1, line.size() - space - 2);
  std::int64_t by = 0;
  const auto [end, error] = std::from_chars(deadline.data(), deadline.data() + deadline.size(), by);
  if (error != std::errc() || end != deadline.data() + deadline.size() || deadline.empty() ||
      Millis(now + kAnswerMargin) > by) {
    return std::nullopt;
  }
  for (const auto& known : kWords) {
    if (word == known.Word) {
      return known.Is;
    }
  }
  return std::nullopt;
}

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
  char Line[32];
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
    // A request that is taken is answered; one that is not (the program is closing, or the
    // asker has given up) is closed unanswered.
    if (const std::optional<Request> request = Wanted(line, Clock::now());
        request && (*connection->Take)(*request)) {
      [[maybe_unused]] const ssize_t sent =
          send(fd, kTaken.data(), kTaken.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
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
  const auto deadline = Clock::now() + kAnswerWait;
  const auto left = [deadline] {
    const auto wait =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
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
      std::string line;
      for (const auto& known : kWords) {
        if (known.Is == request) {
          line = std::string(known.Word) + " " + std::to_string(Millis(deadline)) + "\n";
        }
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
