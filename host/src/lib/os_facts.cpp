#include "lib/os_facts.hpp"

#include <cstdlib>
#include <sstream>

#include <nlohmann/json.hpp>

#include "lib/json_file.hpp"

namespace tv {

std::string bcp47_from_posix_locale(const std::string& posix) {
  std::string base = posix.substr(0, posix.find_first_of(".@"));
  if (base.empty() || base == "C" || base == "POSIX") return "en-US";
  for (auto& c : base) {
    if (c == '_') c = '-';
  }
  return base;
}

std::string version_from_os_release(const std::string& text) {
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    if (line.rfind("VERSION_ID=", 0) == 0) {
      std::string v = line.substr(11);
      if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'')) v = v.substr(1, v.size() - 2);
      if (!v.empty()) return v;
    }
  }
  return "unknown";
}

OsFacts detect_linux_os_facts() {
  OsFacts f;
  f.platform = "linux";
  auto text = read_text("/etc/os-release");
  if (!text) text = read_text("/usr/lib/os-release");
  f.version = text ? version_from_os_release(*text) : "unknown";
  std::string posix;
  for (const char* var : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    if (const char* v = std::getenv(var); v && *v) {
      posix = v;
      break;
    }
  }
  f.locale = bcp47_from_posix_locale(posix);
  return f;
}

std::string os_facts_script(const OsFacts& facts) {
  const nlohmann::json j{{"platform", facts.platform}, {"version", facts.version}, {"locale", facts.locale}};
  return "Object.defineProperty(window,'__TUNEVARA_OS__',{value:Object.freeze(" +
         j.dump(-1, ' ', true, nlohmann::json::error_handler_t::replace) + "),configurable:false,writable:false});";
}

}  // namespace tv
