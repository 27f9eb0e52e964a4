// File services on POSIX systems: durable atomic replacement of small files
// and of the executable.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <random>

#include "platform/platform.hpp"

namespace tv {

namespace fs = std::filesystem;

// The temporary file sits beside the target because rename() cannot cross file systems. The result
// has at most mode 0600, whatever the old file had.
bool write_text_atomic(const fs::path& file, const std::string& text) {
  std::random_device rd;
  const fs::path tmp = file.parent_path() / (file.filename().string() + ".tmp-" + std::to_string(rd()));
  const int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (fd < 0) return false;
  std::size_t done = 0;
  bool ok = true;
  while (done < text.size()) {
    const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
    // A short write just continues the loop; an error or zero bytes abandons the file.
    if (n <= 0) {
      ok = false;
      break;
    }
    done += static_cast<std::size_t>(n);
  }
  ok = ok && ::fsync(fd) == 0;
  // close() comes first in the expression so that it runs even after a failed write.
  ok = (::close(fd) == 0) && ok;
  if (ok) ok = ::rename(tmp.c_str(), file.c_str()) == 0;
  if (!ok) ::unlink(tmp.c_str());
  return ok;
}

bool replace_executable(const fs::path& staged, const fs::path& target) {
  struct stat st {};
  // A target of mode 0644 gives 0744, since the owner's bits are added below; a missing target
  // gives 0755.
  const mode_t mode = ::stat(target.c_str(), &st) == 0 ? (st.st_mode & 07777) : 0755;
  return ::chmod(staged.c_str(), mode | 0700) == 0 && ::rename(staged.c_str(), target.c_str()) == 0;
}

bool user_can_replace(const fs::path& file) {
  const fs::path folder = file.has_parent_path() ? file.parent_path() : fs::path(".");
  return ::access(file.c_str(), W_OK) == 0 && ::access(folder.c_str(), W_OK | X_OK) == 0;
}

}  // namespace tv
