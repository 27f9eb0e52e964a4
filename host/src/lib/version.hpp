#pragma once
// Semantic versions ("1.2.3", "v1.2.3-beta.1+build") and their order.
#include <optional>
#include <string>
#include <vector>

namespace tv {

struct SemVer {
  unsigned long long major = 0, minor = 0, patch = 0;
  std::vector<std::string> pre;  // empty for a release
};

std::optional<SemVer> parse_semver(const std::string& text);
// <0, 0, >0 like strcmp; build metadata is ignored.
int compare(const SemVer& a, const SemVer& b);

}  // namespace tv
