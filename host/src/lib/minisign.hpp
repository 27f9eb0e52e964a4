#pragma once
// Checks minisign signatures (Ed25519; prehashed BLAKE2b-512 or legacy) with libsodium.
#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

namespace tv::minisign {

struct PublicKey {
  std::array<unsigned char, 8> key_id{};
  std::array<unsigned char, 32> key{};
};

enum class Verdict { ok, malformed, wrong_key, bad_signature, unreadable };
const char* describe(Verdict v);

// Accepts the base64 of a public key file, the file's text, or its key line.
std::optional<PublicKey> parse_public_key(const std::string& text);
// `signature` is a signature file's text, plain or base64-wrapped.
Verdict verify_data(const PublicKey& key, const std::string& signature, const std::string& data);
Verdict verify_file(const PublicKey& key, const std::string& signature, const std::filesystem::path& file);

std::optional<std::string> base64_decode(const std::string& text);

}  // namespace tv::minisign
