#include "platform/linux/single_instance.hpp"

#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>

#include <nlohmann/json.hpp>

#include "lib/identity.hpp"

namespace tv {

namespace fs = std::filesystem;

fs::path default_runtime_dir() {
  if (const char* d = std::getenv("XDG_RUNTIME_DIR"); d && *d) return d;
  fs::path dir = fs::temp_directory_path() / ("tunevara-" + std::to_string(::getuid()));
  ::mkdir(dir.c_str(), 0700);
  return dir;
}

SingleInstance::SingleInstance(fs::path runtime_dir) : dir_(std::move(runtime_dir)) {}

SingleInstance::~SingleInstance() {
  release();
}

std::string SingleInstance::socket_name() const {
  // FNV-1a of the runtime folder: a short, stable name whatever the folder's length.
  std::uint64_t hash = 1469598103934665603ull;
  fs::path dir = fs::absolute(dir_).lexically_normal();
  if (dir.has_parent_path() && !dir.has_filename()) dir = dir.parent_path();  // "/run/user/1000/" as "/run/user/1000"
  for (const unsigned char c : dir.string()) {
    hash = (hash ^ c) * 1099511628211ull;
  }
  char hex[17];
  std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(hash));
  return std::string(identity::kIdentifier) + "/" + std::to_string(::getuid()) + "/" + hex;
}

namespace {
socklen_t fill_addr(const std::string& name, sockaddr_un& addr) {
  std::memset(&addr, 0, sizeof addr);
  addr.sun_family = AF_UNIX;
  // Abstract namespace: a leading NUL, then the name (not NUL-terminated).
  const std::size_t n = std::min(name.size(), sizeof addr.sun_path - 1);
  std::memcpy(addr.sun_path + 1, name.data(), n);
  return static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + 1 + n);
}
}  // namespace

bool SingleInstance::acquire() {
  sockaddr_un addr{};
  const socklen_t len = fill_addr(socket_name(), addr);
  listen_fd_ = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
  if (listen_fd_ < 0) return true;  // cannot tell: run rather than refuse to start
  if (::bind(listen_fd_, reinterpret_cast<sockaddr*>(&addr), len) != 0) {
    const int error = errno;
    ::close(listen_fd_);
    listen_fd_ = -1;
    return error != EADDRINUSE;  // taken: another copy runs
  }
  if (::listen(listen_fd_, 8) != 0) {
    ::close(listen_fd_);
    listen_fd_ = -1;
  }
  return true;
}

namespace {
bool peer_is_same_user(int fd) {
  ucred peer{};
  socklen_t peer_len = sizeof peer;
  return ::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &peer, &peer_len) == 0 && peer.uid == ::getuid();
}
}  // namespace

bool SingleInstance::hand_over(const std::vector<std::string>& args, const std::string& cwd) {
  sockaddr_un addr{};
  const socklen_t len = fill_addr(socket_name(), addr);
  const std::string message =
      nlohmann::json{{"args", args}, {"cwd", cwd}}.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
  // The first copy may still be starting: retry for about two seconds.
  for (int attempt = 0; attempt < 20; ++attempt) {
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return false;
    if (::connect(fd, reinterpret_cast<sockaddr*>(&addr), len) == 0) {
      // Anyone on the machine can bind an abstract name: the command line goes to our own user only.
      if (!peer_is_same_user(fd)) {
        ::close(fd);
        held_by_other_user_ = true;
        return false;
      }
      std::size_t done = 0;
      while (done < message.size()) {
        const ssize_t n = ::send(fd, message.data() + done, message.size() - done, MSG_NOSIGNAL);
        if (n <= 0) break;
        done += static_cast<std::size_t>(n);
      }
      ::close(fd);
      return done == message.size();
    }
    ::close(fd);
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  return false;
}

std::optional<std::string> SingleInstance::accept_one() const {
  if (listen_fd_ < 0) return std::nullopt;
  int fd = -1;
  for (;;) {
    fd = ::accept4(listen_fd_, nullptr, nullptr, SOCK_CLOEXEC);
    if (fd < 0) return std::nullopt;
    // Anyone on the machine can reach an abstract socket: only the same user may hand over.
    if (peer_is_same_user(fd)) break;
    ::close(fd);
  }
  std::string message;
  char buf[4096];
  // Read what the peer sends, bounded in size and time, so a stuck peer cannot hang the loop.
  pollfd p{fd, POLLIN, 0};
  while (message.size() < (1u << 16) && ::poll(&p, 1, 500) > 0) {
    const ssize_t n = ::recv(fd, buf, sizeof buf, 0);
    if (n <= 0) break;
    message.append(buf, static_cast<std::size_t>(n));
  }
  ::close(fd);
  return message;
}

void SingleInstance::release() {
  if (listen_fd_ >= 0) {
    ::close(listen_fd_);
    listen_fd_ = -1;
  }
}

}  // namespace tv
