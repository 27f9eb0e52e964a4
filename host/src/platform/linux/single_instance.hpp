#pragma once
// One host per user and session: an abstract Unix socket (no file that can be
// deleted under it; the kernel frees the name when the process dies, however it
// dies) through which a second launch hands its command line over to the first.
// The name carries the user id and the runtime folder ($XDG_RUNTIME_DIR), so
// separate sessions, and tests with private runtime folders, stay apart.
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace tv {

class SingleInstance {
 public:
  explicit SingleInstance(std::filesystem::path runtime_dir);
  ~SingleInstance();
  SingleInstance(const SingleInstance&) = delete;
  SingleInstance& operator=(const SingleInstance&) = delete;

  // True when this process is the first: it then listens for later launches.
  bool acquire();
  // From a later launch: passes argv and cwd to the first one. False when it cannot be reached,
  // or when the name is held by another user's process (nothing is sent to it then).
  bool hand_over(const std::vector<std::string>& args, const std::string& cwd);
  // After a failed hand-over: the name was held by a process of another user.
  bool held_by_other_user() const { return held_by_other_user_; }
  // The listening socket (for the main loop to watch), -1 when not primary.
  int listen_fd() const { return listen_fd_; }
  // Accepts one pending hand-over from the same user; returns its message (JSON text) if any.
  std::optional<std::string> accept_one() const;
  void release();

  // The abstract socket's name (without its leading NUL byte).
  std::string socket_name() const;

 private:
  std::filesystem::path dir_;
  int listen_fd_ = -1;
  bool held_by_other_user_ = false;
};

// $XDG_RUNTIME_DIR, or a private folder under the temporary folder.
std::filesystem::path default_runtime_dir();

}  // namespace tv
