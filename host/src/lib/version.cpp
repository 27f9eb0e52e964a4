/*
 * Parses version strings strictly and orders them by semantic-version precedence. Parsing peels
 * off the prefix, the build metadata and the pre-release before it reads exactly three numbers.
 * Comparison looks at those numbers first and at the pre-release identifiers only on a tie.
 */
#include "lib/version.hpp"

#include <algorithm>
#include <cctype>
#include <charconv>

namespace tv {

namespace {
bool numeric(const std::string& s) {
  return !s.empty() && std::all_of(s.begin(), s.end(), [](unsigned char c) { return std::isdigit(c); });
}
std::optional<unsigned long long> number(const std::string& s) {
  // A leading zero, as in "01", is refused while "0" itself is accepted; a value too large for the
  // type fails in from_chars.
  if (!numeric(s) || (s.size() > 1 && s[0] == '0')) return std::nullopt;
  unsigned long long v = 0;
  const auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  if (ec != std::errc() || p != s.data() + s.size()) return std::nullopt;
  return v;
}
std::vector<std::string> split(const std::string& s, char sep) {
  std::vector<std::string> out;
  std::size_t start = 0;
  while (true) {
    const auto pos = s.find(sep, start);
    // Empty pieces are kept, so "1..3" gives three parts and the empty one is then refused as a
    // number. On the last piece the oversized count is cut to the end of the string.
    out.push_back(s.substr(start, pos - start));
    if (pos == std::string::npos) break;
    start = pos + 1;
  }
  return out;
}
}  // namespace

std::optional<SemVer> parse_semver(const std::string& input) {
  std::string text = input;
  if (!text.empty() && (text[0] == 'v' || text[0] == 'V')) text.erase(0, 1);
  // Build metadata goes first, because it may hold a hyphen: "1.2.3+a-b" has no pre-release.
  text = text.substr(0, text.find('+'));
  std::string pre;
  // Only the first hyphen separates, so "1.2.3-rc-1.2" has the identifiers "rc-1" and "2".
  if (const auto dash = text.find('-'); dash != std::string::npos) {
    pre = text.substr(dash + 1);
    text = text.substr(0, dash);
    if (pre.empty()) return std::nullopt;
  }
  const auto parts = split(text, '.');
  if (parts.size() != 3) return std::nullopt;
  SemVer v;
  const auto a = number(parts[0]), b = number(parts[1]), c = number(parts[2]);
  if (!a || !b || !c) return std::nullopt;
  v.major = *a;
  v.minor = *b;
  v.patch = *c;
  if (!pre.empty()) {
    v.pre = split(pre, '.');
    for (const auto& id : v.pre) {
      if (id.empty() ||
          !std::all_of(id.begin(), id.end(), [](unsigned char ch) { return std::isalnum(ch) || ch == '-'; })) {
        return std::nullopt;
      }
    }
  }
  return v;
}

int compare(const SemVer& a, const SemVer& b) {
  if (a.major != b.major) return a.major < b.major ? -1 : 1;
  if (a.minor != b.minor) return a.minor < b.minor ? -1 : 1;
  if (a.patch != b.patch) return a.patch < b.patch ? -1 : 1;
  if (a.pre.empty() || b.pre.empty()) {
    if (a.pre.empty() && b.pre.empty()) return 0;
    return a.pre.empty() ? 1 : -1;  // a release outranks its pre-releases
  }
  for (std::size_t i = 0; i < std::min(a.pre.size(), b.pre.size()); ++i) {
    const auto& x = a.pre[i];
    const auto& y = b.pre[i];
    if (x == y) continue;
    const bool nx = numeric(x), ny = numeric(y);
    if (nx && ny) {
      // Digit strings are compared by length, then as text, so "9" comes before "10" and no length
      // can overflow.
      if (x.size() != y.size()) return x.size() < y.size() ? -1 : 1;
      return x < y ? -1 : 1;
    }
    // A numeric identifier ranks below one with letters: "1" comes before "beta".
    if (nx != ny) return nx ? -1 : 1;
    return x < y ? -1 : 1;
  }
  if (a.pre.size() == b.pre.size()) return 0;
  // When all shared identifiers match, the shorter list ranks lower: "alpha" comes before
  // "alpha.1".
  return a.pre.size() < b.pre.size() ? -1 : 1;
}

}  // namespace tv
