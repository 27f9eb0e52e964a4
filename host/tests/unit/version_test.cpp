/*
 * Checks that version strings parse strictly and compare by semantic versioning precedence.
 */
#include "lib/version.hpp"

#include <gtest/gtest.h>

namespace tv {
namespace {

// Both strings must parse, since an empty optional is dereferenced otherwise; callers test just
// the sign of the result.
int cmp(const char* a, const char* b) {
  return compare(*parse_semver(a), *parse_semver(b));
}

TEST(Version, Order) {
  EXPECT_LT(cmp("0.1.0", "0.2.0"), 0);
  // Components compare as numbers: 9 is below 10, though "10" sorts first as text.
  EXPECT_LT(cmp("0.9.0", "0.10.0"), 0);
  EXPECT_GT(cmp("1.0.0", "0.99.99"), 0);
  EXPECT_EQ(cmp("v1.2.3", "1.2.3+build.5"), 0);
  EXPECT_LT(cmp("1.0.0-alpha", "1.0.0"), 0);
  EXPECT_LT(cmp("1.0.0-alpha", "1.0.0-alpha.1"), 0);
  // A numeric identifier ranks below an alphanumeric one.
  EXPECT_LT(cmp("1.0.0-alpha.1", "1.0.0-alpha.beta"), 0);
  EXPECT_LT(cmp("1.0.0-beta.2", "1.0.0-beta.11"), 0);
  EXPECT_LT(cmp("1.0.0-rc.1", "1.0.0"), 0);
}

TEST(Version, Malformed) {
  for (const char* bad : {"", "1", "1.2", "1.2.3.4", "01.2.3", "a.b.c", "1.2.3-", "1.2.-3", "1.2.3-a..b"}) {
    EXPECT_FALSE(parse_semver(bad)) << bad;
  }
}

}  // namespace
}  // namespace tv
