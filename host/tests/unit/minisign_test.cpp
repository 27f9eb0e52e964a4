#include "lib/minisign.hpp"

#include <gtest/gtest.h>
#include <sodium.h>

#include <fstream>
#include <iterator>

namespace tv {
namespace {

std::string fixture(const std::string& name) {
  std::ifstream in(std::string(TV_FIXTURES_DIR) + "/updater/" + name, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::string b64(const std::string& s) {
  std::string out(sodium_base64_ENCODED_LEN(s.size(), sodium_base64_VARIANT_ORIGINAL), '\0');
  sodium_bin2base64(out.data(), out.size(), reinterpret_cast<const unsigned char*>(s.data()), s.size(),
                    sodium_base64_VARIANT_ORIGINAL);
  out.resize(out.size() - 1);
  return out;
}

TEST(Minisign, PublicKeyForms) {
  const auto file = fixture("test.pub");
  const auto a = minisign::parse_public_key(file);
  const auto b = minisign::parse_public_key(b64(file));
  const auto c = minisign::parse_public_key(file.substr(file.find('\n') + 1));
  ASSERT_TRUE(a && b && c);
  EXPECT_EQ(a->key, b->key);
  EXPECT_EQ(a->key, c->key);
  EXPECT_EQ(a->key_id, c->key_id);
  EXPECT_FALSE(minisign::parse_public_key("garbage"));
  EXPECT_FALSE(minisign::parse_public_key(""));
}

TEST(Minisign, VerifiesRealSignatures) {
  const auto key = *minisign::parse_public_key(fixture("test.pub"));
  const auto data = fixture("package.bin");
  const auto sig = fixture("package.bin.minisig");
  EXPECT_EQ(minisign::verify_data(key, sig, data), minisign::Verdict::ok);
  EXPECT_EQ(minisign::verify_data(key, b64(sig), data), minisign::Verdict::ok);  // base64-wrapped
  EXPECT_EQ(minisign::verify_file(key, sig, std::string(TV_FIXTURES_DIR) + "/updater/package.bin"),
            minisign::Verdict::ok);
  EXPECT_EQ(minisign::verify_data(key, fixture("package.bin.legacy.minisig"), data), minisign::Verdict::ok);
}

TEST(Minisign, RefusesWhatDoesNotMatch) {
  const auto key = *minisign::parse_public_key(fixture("test.pub"));
  const auto data = fixture("package.bin");
  const auto sig = fixture("package.bin.minisig");
  EXPECT_EQ(minisign::verify_data(key, sig, data + "x"), minisign::Verdict::bad_signature);
  // A changed trusted comment breaks the global signature.
  auto forged = sig;
  forged.replace(forged.find("tunevara fixture"), 16, "tunevara forgery");
  EXPECT_EQ(minisign::verify_data(key, forged, data), minisign::Verdict::bad_signature);
  // Another key id.
  auto other = key;
  other.key_id[0] ^= 1;
  EXPECT_EQ(minisign::verify_data(other, sig, data), minisign::Verdict::wrong_key);
  for (const char* junk : {"", "untrusted comment: x\nAAAA\n", "bm90IGEgc2lnbmF0dXJl"}) {
    EXPECT_EQ(minisign::verify_data(key, junk, data), minisign::Verdict::malformed) << junk;
  }
  EXPECT_EQ(minisign::verify_file(key, sig, "/nonexistent/file"), minisign::Verdict::unreadable);
}

}  // namespace
}  // namespace tv
