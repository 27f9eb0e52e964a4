/*
 * Checks the table of front-end files compiled into the program and the server that answers from
 * it. The table tests read embedded_assets() directly; the serving tests go through one shared
 * AssetServer and compare its bytes with the fixture files on disk. Lookups are tested through
 * resolve(), which turns a request path into a table key, falls back to /index.html, or gives no
 * answer.
 */
#include "lib/assets.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>

namespace tv {
namespace {

// The fixture front end (tests/fixtures/dist) compiled in by the same generator.
const AssetServer& server() {
  static const AssetServer s(embedded_assets());
  return s;
}

// rel has to begin with a slash, as it is appended straight after /dist. A file that cannot be
// opened reads as an empty string, so the mismatch shows up in the caller's comparison.
std::string fixture(const std::string& rel) {
  std::ifstream in(std::string(TV_FIXTURES_DIR) + "/dist" + rel, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The count is tied to the fixture folder: adding or removing a file there means changing the 6.
TEST(Assets, TableHoldsEveryFileCompressed) {
  const auto& t = embedded_assets();
  EXPECT_EQ(t.files.size(), 6u);
  for (const auto& f : t.files) EXPECT_EQ(f.path.front(), '/');
}

TEST(Assets, AlreadyCompressedMediaIsStoredAsIs) {
  const auto& files = embedded_assets().files;
  const auto entry = [&](std::string_view path) {
    return *std::find_if(files.begin(), files.end(), [&](const EmbeddedAsset& f) { return f.path == path; });
  };
  const auto mp3 = entry("/audio/test_tone.mp3");
  EXPECT_FALSE(mp3.brotli);
  EXPECT_EQ(mp3.size, mp3.original_size);
  EXPECT_TRUE(entry("/assets/app.js").brotli);
}

TEST(Assets, ServesDecompressedBytesWithTheirType) {
  const auto a = server().serve("/audio/test_tone.mp3");
  ASSERT_TRUE(a);
  EXPECT_EQ(a->content_type, "audio/mpeg");
  EXPECT_EQ(a->body, fixture("/audio/test_tone.mp3"));
  // The query and the fragment take no part in the lookup: this address serves /assets/app.js.
  const auto js = server().serve("/assets/app.js?v=3#x");
  ASSERT_TRUE(js);
  EXPECT_EQ(js->content_type, "text/javascript");
  EXPECT_EQ(js->body, fixture("/assets/app.js"));
}

TEST(Assets, LookupFallbacks) {
  const std::pair<const char*, const char*> cases[] = {
      {"/", "/index.html"},
      {"", "/index.html"},
      {"/index.html", "/index.html"},
      {"/library", "/index.html"},  // client-side route
      {"/playlist/42/", "/index.html"},
      {"/robots.txt", "/robots.txt"},
      {"/assets/app.css", "/assets/app.css"},
      {"/assets/missing.js", "/index.html"},  // same rule for any missing path
      {"/%61ssets/app.css", "/assets/app.css"},
  };
  for (const auto& [path, key] : cases) {
    const auto r = server().resolve(path);
    ASSERT_TRUE(r) << path;
    EXPECT_EQ(*r, key) << path;
  }
}

TEST(Assets, TraversalAndEncodingTricksNeverAnswer) {
  // These get no key at all, not even the /index.html fallback that a merely missing path gets.
  for (const char* path :
       {"/../index.html", "/assets/../index.html", "/%2e%2e/etc/passwd", "/%2E%2E%2Fetc%2Fpasswd",
        "/audio/..%2f..%2fetc/passwd", "/./index.html", "/a%00.html", "/a\\..\\b", "/%zz", "/%", "/%2"}) {
    EXPECT_FALSE(server().resolve(path)) << path;
  }
  // Double encoding only decodes once: a harmless, missing name that falls back to the page.
  EXPECT_EQ(server().resolve("/%252e%252e/x"), "/index.html");
}

TEST(Assets, ContentTypes) {
  EXPECT_EQ(content_type_for("/a.HTML"), "text/html");
  EXPECT_EQ(content_type_for("/a.woff2"), "font/woff2");
  EXPECT_EQ(content_type_for("/manifest.json"), "application/json");
  EXPECT_EQ(content_type_for("/_headers"), "application/octet-stream");
  // The dot belongs to a directory, so it is not taken for an extension.
  EXPECT_EQ(content_type_for("/dir.v2/file"), "application/octet-stream");
}

TEST(Assets, CorruptCompressedBytesAreRefused) {
  const unsigned char junk[] = {1, 2, 3, 4, 5};
  EXPECT_FALSE(brotli_decompress(junk, sizeof junk, 10));
}

}  // namespace
}  // namespace tv
