/*
 * Splits absolute URLs into lower-cased scheme and host, port and path, and converts text to and
 * from percent-encoding. Parsing is lenient: it validates the scheme's characters but accepts an
 * empty host or an unusual port, so callers must test the fields they rely on.
 */
#include "lib/url.hpp"

#include <algorithm>
#include <cctype>

namespace tv {

namespace {
std::string lower(std::string s) {
  // The unsigned char parameter matters: passing a negative char to tolower() is undefined.
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return s;
}
int hex(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}
}  // namespace

// Omits the scheme's default port, so https with port 443 and https without a port compare equal.
// Empty when the scheme or host is missing.
std::string Url::origin() const {
  if (scheme.empty() || host.empty()) return {};
  std::string o = scheme + "://" + host;
  const bool default_port = (scheme == "https" && port == "443") || (scheme == "http" && port == "80");
  if (!port.empty() && !default_port) o += ":" + port;
  return o;
}

std::optional<Url> parse_url(const std::string& text) {
  const auto colon = text.find("://");
  if (colon == std::string::npos || colon == 0) return std::nullopt;
  Url u;
  u.scheme = lower(text.substr(0, colon));
  if (!std::all_of(u.scheme.begin(), u.scheme.end(),
                   [](unsigned char c) { return std::isalnum(c) || c == '+' || c == '-' || c == '.'; })) {
    return std::nullopt;
  }
  const auto rest = text.substr(colon + 3);
  const auto path_start = rest.find_first_of("/?#");
  std::string authority = rest.substr(0, path_start);
  // Whatever precedes the last '@' is user information; leaving it in would give a wrong host.
  if (authority.find('@') != std::string::npos) authority = authority.substr(authority.rfind('@') + 1);
  const auto port_sep = authority.rfind(':');
  // A ']' marks a bracketed IPv6 host, whose own colons must not be taken for the port separator.
  if (port_sep != std::string::npos && authority.find(']') == std::string::npos) {
    u.port = authority.substr(port_sep + 1);
    authority = authority.substr(0, port_sep);
  }
  u.host = lower(authority);
  std::string path = path_start == std::string::npos ? "/" : rest.substr(path_start);
  // When the query follows the host directly, this leaves an empty string, which becomes "/"
  // below.
  path = path.substr(0, path.find_first_of("?#"));
  u.path = path.empty() ? "/" : path;
  return u;
}

std::optional<std::string> percent_decode(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '%') {
      out += text[i];
      continue;
    }
    if (i + 2 >= text.size()) return std::nullopt;
    const int hi = hex(text[i + 1]);
    const int lo = hex(text[i + 2]);
    if (hi < 0 || lo < 0) return std::nullopt;
    // For "%41" the digits 4 and 1 give 4 * 16 + 1 = 65, 'A'. A '+' is left as it is.
    out += static_cast<char>(hi * 16 + lo);
    i += 2;
  }
  return out;
}

// Works byte by byte, so a two-byte UTF-8 character becomes two escapes, and a space becomes
// "%20". A '/' is escaped too, which suits single values rather than whole paths.
std::string percent_encode(const std::string& text) {
  static const char* kHex = "0123456789ABCDEF";
  std::string out;
  for (unsigned char c : text) {
    if (std::isalnum(c) || c == '-' || c == '_' || c == '.' || c == '~') {
      out += static_cast<char>(c);
    } else {
      out += '%';
      out += kHex[c >> 4];
      out += kHex[c & 15];
    }
  }
  return out;
}

}  // namespace tv
