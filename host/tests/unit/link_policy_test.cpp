#include "lib/link_policy.hpp"

#include <gtest/gtest.h>

namespace tv {
namespace {

struct LabelCase {
  const char* uri;
  const char* label;
};

class RefusedLinkLabel : public ::testing::TestWithParam<LabelCase> {};

TEST_P(RefusedLinkLabel, NamesTheSchemeOnly) {
  const auto& c = GetParam();
  const auto label = refused_link_label(c.uri);
  EXPECT_EQ(label, c.label);
  // Nothing after the scheme reaches the log line.
  const std::string uri = c.uri;
  const auto colon = uri.find(':');
  if (colon != std::string::npos && colon + 1 < uri.size()) {
    EXPECT_EQ(label.find(uri.substr(colon + 1)), std::string::npos);
  }
}

INSTANTIATE_TEST_SUITE_P(Links, RefusedLinkLabel,
                         ::testing::Values(LabelCase{"tel:0142360001", "tel: link"},
                                           LabelCase{"TEL:+33 1 42 36 00 01", "tel: link"},
                                           LabelCase{"geo:48.8647,2.3469?q=Le%20Comptoir", "geo: link"},
                                           LabelCase{"sms:0612345678?body=Bonjour", "sms: link"},
                                           LabelCase{"ftp://user:secret@example.org/", "ftp: link"},
                                           LabelCase{"0142360001", "link without a scheme"},
                                           LabelCase{"06 12 34 56 78:appel", "link without a scheme"},
                                           LabelCase{"", "link without a scheme"}));

TEST(Geolocation, AnsweredForTheAppsOwnPagesOnly) {
  EXPECT_TRUE(geolocation_allowed("tunevara://localhost", ""));
  EXPECT_TRUE(geolocation_allowed("http://127.0.0.1:1420", "http://127.0.0.1:1420"));
  EXPECT_FALSE(geolocation_allowed("https://challenges.cloudflare.com", "http://127.0.0.1:1420"));
  EXPECT_FALSE(geolocation_allowed("http://127.0.0.1:1420", ""));
  EXPECT_FALSE(geolocation_allowed("tunevara://localhost.evil", ""));
  EXPECT_FALSE(geolocation_allowed("", ""));
}

}  // namespace
}  // namespace tv
