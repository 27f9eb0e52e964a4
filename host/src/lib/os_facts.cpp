/*
 * Converts the system locale to a web language tag and renders the OS facts as a script that
 * defines a frozen, read-only property.
 */
#include "lib/os_facts.hpp"

#include <nlohmann/json.hpp>

namespace tv {

std::string bcp47_from_posix_locale(const std::string& posix) {
  // Cuts encoding and modifier: "ca_ES@valencia" becomes "ca_ES", then "ca-ES".
  std::string base = posix.substr(0, posix.find_first_of(".@"));
  if (base.empty() || base == "C" || base == "POSIX") return "en-US";
  for (auto& c : base) {
    if (c == '_') c = '-';
  }
  return base;
}

std::string os_facts_script(const OsFacts& facts) {
  const nlohmann::json j{{"platform", facts.platform}, {"version", facts.version}, {"locale", facts.locale}};
  return "Object.defineProperty(window,'__TUNEVARA_OS__',{value:Object.freeze(" +
         j.dump(-1, ' ', true, nlohmann::json::error_handler_t::replace) + "),configurable:false,writable:false});";
}

}  // namespace tv
