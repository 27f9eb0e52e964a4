#include "platform/linux/single_instance.hpp"

#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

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

fs::path SingleInstance::lock_path() const {
  return dir_ / (std::string(identity::kIdentifier) + ".lock");
}
fs::path SingleInstance::socket_path() const {
  return dir_ / (std::string(identity::kIdentifier) + ".sock");
}

namespace {
bool fill_addr(const fs::path& path, sockaddr_un& addr) {
  std::memset(&addr, 0, sizeof addr);
  addr.sun_family = AF_UNIX;
  const std::string p = path.string();
  if (p.size() >= sizeof addr.sun_path) return false;
  std::memcpy(addr.sun_path, p.c_str(), p.size() + 1);
  return true;
}
}  // namespace

bool SingleInstance::acquire() {
  std::error_code ec;
  fs::create_directories(dir_, ec);
  lock_fd_ = ::open(lock_path().c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  if (lock_fd_ < 0) return true;  // cannot tell: run rather than refuse to start
  if (::flock(lock_fd_, LOCK_EX | LOCK_NB) != 0) {
    ::close(lock_fd_);
    lock_fd_ = -1;
    return false;
  }
  // We hold the lock: any socket file left by a killed process is stale.
  sockaddr_un addr{};
  if (!fill_addr(socket_path(), addr)) return true;
  ::unlink(socket_path().c_str());
  listen_fd_ = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
  if (listen_fd_ >= 0 &&
      (::bind(listen_fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || ::listen(listen_fd_, 8) != 0)) {
    ::close(listen_fd_);
    listen_fd_ = -1;
  }
  return true;
}

bool SingleInstance::hand_over(const std::vector<std::string>& args, const std::string& cwd) const {
  sockaddr_un addr{};
  if (!fill_addr(socket_path(), addr)) return false;
  const std::string message =
      nlohmann::json{{"args", args}, {"cwd", cwd}}.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
  // The first copy may still be starting: retry for about two seconds.
  for (int attempt = 0; attempt < 20; ++attempt) {
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return false;
    if (::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0) {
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
  const int fd = ::accept4(listen_fd_, nullptr, nullptr, SOCK_CLOEXEC);
  if (fd < 0) return std::nullopt;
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
    ::unlink(socket_path().c_str());
  }
  if (lock_fd_ >= 0) {
    ::close(lock_fd_);
    lock_fd_ = -1;
  }
}

}  // namespace tv
