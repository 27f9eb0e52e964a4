/*
 * Checks the content security policy text that build_csp assembles from host names, inline hashes
 * and a nonce. One shared set of hosts feeds the exact-match test and is altered for the test of
 * empty settings; the other tests read what the build itself supplies, the default hosts and the
 * script hashes of the embedded pages. The first test compares the whole string, so a changed
 * order of directives or sources fails too.
 */
#include "lib/csp.hpp"

#include <gtest/gtest.h>

#include "lib/asset_table.hpp"

namespace tv {
namespace {

CspHosts vendor_hosts() {
  CspHosts h;
  h.api_host = "api.tunevara.app";
  h.supabase_domain = "supabase.co";
  h.posthog_hosts = {"eu.i.posthog.com", "eu-assets.i.posthog.com"};
  h.sentry_domain = "ingest.sentry.io";
  h.turnstile_host = "challenges.cloudflare.com";
  h.company_search_host = "recherche-entreprises.api.gouv.fr";
  h.media_host = "media.tunevara.app";
  h.vendor_domain = "tunevara.app";
  h.update_host = "releases.tunevara.app";
  h.ipc_origin = "http://ipc.localhost";
  // This single http origin is expected twice in connect-src, once as http and once as ws.
  h.local_service_origin = "http://127.0.0.1:8787";
  return h;
}

TEST(Csp, DirectivesInOrderWithTheirSources) {
  // The style hash given here is absent from the expected style-src: browsers ignore
  // 'unsafe-inline' once a hash or nonce stands beside it.
  CspInputs in{vendor_hosts(), {"'sha256-abc='"}, {"'sha256-style='"}, "N0NCE"};
  EXPECT_EQ(
      build_csp(in),
      "base-uri 'self'; "
      "connect-src 'self' ipc: http://ipc.localhost http://127.0.0.1:8787 ws://127.0.0.1:8787 "
      "https://api.tunevara.app wss://api.tunevara.app https://*.supabase.co wss://*.supabase.co "
      "https://eu.i.posthog.com https://eu-assets.i.posthog.com https://*.ingest.sentry.io "
      "https://challenges.cloudflare.com https://recherche-entreprises.api.gouv.fr https://releases.tunevara.app; "
      "default-src 'self'; "
      "font-src 'self' data:; "
      "form-action 'self'; "
      "frame-src https://challenges.cloudflare.com; "
      "img-src 'self' data: blob: https://*.tunevara.app https://media.tunevara.app; "
      "media-src 'self' blob: https://media.tunevara.app https://*.tunevara.app; "
      "object-src 'none'; "
      "script-src 'self' https://challenges.cloudflare.com 'sha256-abc=' 'nonce-N0NCE'; "
      "style-src 'self' 'unsafe-inline'");
}

TEST(Csp, HostsComeFromSettings) {
  auto h = vendor_hosts();
  h.api_host = "api.example.test";
  // An empty origin must leave out both its http and its ws source, and the empty nonce below must
  // not leave a bare 'nonce-' behind.
  h.local_service_origin.clear();
  const auto csp = build_csp({h, {}, {}, ""});
  EXPECT_NE(csp.find("https://api.example.test wss://api.example.test"), std::string::npos);
  EXPECT_EQ(csp.find("127.0.0.1"), std::string::npos);
  EXPECT_EQ(csp.find("nonce"), std::string::npos);
}

TEST(Csp, BuildDefaults) {
  const auto h = build_csp_hosts();
  EXPECT_FALSE(h.api_host.empty());
  EXPECT_EQ(h.posthog_hosts.size(), 2u);
  // The local stand-in is allowed per executable (development and test builds), never by these settings.
  EXPECT_TRUE(h.local_service_origin.empty());
  // Runs of blanks, a tab and blanks at either end must not produce empty words.
  EXPECT_EQ(split_words("  a  b\tc "), (std::vector<std::string>{"a", "b", "c"}));
}

TEST(Csp, InlineHashesOfTheEmbeddedPagesAreComputedAtBuildTime) {
  const auto& t = embedded_assets();
  // tests/fixtures/dist/index.html has one inline script: window.__fixtureInline = true;
  ASSERT_EQ(t.script_hashes.size(), 1u);
  EXPECT_EQ(t.script_hashes[0], "'sha256-uetuwf8Sd3wTKYa5Li+b/AUo8DYXndqr+ZQIomfyYZw='");
}

}  // namespace
}  // namespace tv
