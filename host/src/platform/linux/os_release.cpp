/*
 * Collects the system version and locale, trying sources in order and falling back to "unknown"
 * when no version is found.
 */
#include "platform/linux/os_release.hpp"

#include <cstdlib>
#include <sstream>

#include "lib/json_file.hpp"
#include "lib/os_facts.hpp"

namespace tv::linux_desktop {

std::string version_from_os_release(const std::string& text) {
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    if (line.rfind("VERSION_ID=", 0) == 0) {
      std::string v = line.substr(11);
      // Strips one pair of quotes: "24.04" with quotes has 7 characters, and substr(1, 5) leaves
      // 24.04.
      if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'')) v = v.substr(1, v.size() - 2);
      if (!v.empty()) return v;
    }
  }
  return "unknown";
}

OsFacts detect_os_facts() {
  OsFacts f;
  f.platform = "linux";
  auto text = read_text("/etc/os-release");
  if (!text) text = read_text("/usr/lib/os-release");
  f.version = text ? version_from_os_release(*text) : "unknown";
  std::string posix;
  // The first non-empty variable wins, following POSIX precedence: LC_ALL overrides LC_MESSAGES,
  // which overrides LANG.
  for (const char* var : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    if (const char* v = std::getenv(var); v && *v) {
      posix = v;
      break;
    }
  }
  f.locale = bcp47_from_posix_locale(posix);
  return f;
}

}  // namespace tv::linux_desktop
