/*
 * Extracts a link's scheme for log labels and compares page origins for location access.
 */
#include "lib/link_policy.hpp"

#include <cctype>

#include "lib/identity.hpp"

namespace tv {

std::string link_scheme(const std::string& uri) {
  // RFC 3986: ALPHA *( ALPHA / DIGIT / "+" / "-" / "." ) ":"
  std::string scheme;
  for (const char c : uri) {
    const auto u = static_cast<unsigned char>(c);
    if (c == ':') return scheme;
    const bool ok = scheme.empty() ? std::isalpha(u) != 0 : (std::isalnum(u) != 0 || c == '+' || c == '-' || c == '.');
    // The check comes before the append: 32 characters pass, a 33rd gives an empty result, and so
    // does a wrong first character, as in "/page".
    if (!ok || scheme.size() >= 32) return {};
    scheme += static_cast<char>(std::tolower(u));
  }
  return {};
}

std::string refused_link_label(const std::string& uri) {
  const auto scheme = link_scheme(uri);
  return scheme.empty() ? std::string("link without a scheme") : scheme + ": link";
}

bool geolocation_allowed(const std::string& page_origin, const std::string& app_origin) {
  if (page_origin.empty()) return false;
  // Origins must match exactly; an empty app_origin grants nothing.
  return page_origin == identity::kLocalOrigin || (!app_origin.empty() && page_origin == app_origin);
}

}  // namespace tv
