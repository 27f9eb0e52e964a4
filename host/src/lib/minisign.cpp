/*
 * Parses minisign keys and signatures and verifies data or files against them. Both verify
 * functions parse the signature, let pre_check reject an unsupported algorithm or another key,
 * then pass either the raw bytes or their 64-byte BLAKE2b hash to check. Sodium is initialised on
 * first use through sodium_ready, which base64_decode and pre_check both ask first.
 */
#include "lib/minisign.hpp"

#include <sodium.h>

#include <cstring>
#include <fstream>
#include <sstream>
#include <vector>

namespace tv::minisign {

namespace {

struct Signature {
  std::array<unsigned char, 2> algorithm{};
  std::array<unsigned char, 8> key_id{};
  std::array<unsigned char, 64> sig{};
  std::string trusted_comment;
  std::array<unsigned char, 64> global_sig{};
};

std::string trim(const std::string& s) {
  const auto b = s.find_first_not_of(" \t\r\n");
  if (b == std::string::npos) return {};
  const auto e = s.find_last_not_of(" \t\r\n");
  return s.substr(b, e - b + 1);
}

std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> out;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    // Blank lines are dropped, so the fixed line positions used by parse_signature survive extra
    // spacing.
    if (!trim(line).empty()) out.push_back(line);
  }
  return out;
}

bool sodium_ready() {
  static const bool ready = sodium_init() >= 0;
  return ready;
}

std::optional<Signature> parse_signature(const std::string& input) {
  std::string text = input;
  // Without the comment marker the input is taken as a base64-wrapped signature file and unwrapped
  // once.
  if (text.find("untrusted comment:") == std::string::npos) {
    auto decoded = base64_decode(trim(text));
    if (!decoded) return std::nullopt;
    text = *decoded;
  }
  const auto lines = lines_of(text);
  if (lines.size() < 4) return std::nullopt;
  const auto sig_bin = base64_decode(trim(lines[1]));
  const std::string tc_prefix = "trusted comment: ";
  // 74 bytes are 2 of algorithm, 8 of key id and 64 of signature, copied below from offsets 0, 2
  // and 10.
  if (!sig_bin || sig_bin->size() != 74 || lines[2].rfind(tc_prefix, 0) != 0) return std::nullopt;
  const auto global = base64_decode(trim(lines[3]));
  if (!global || global->size() != 64) return std::nullopt;
  Signature s;
  std::memcpy(s.algorithm.data(), sig_bin->data(), 2);
  std::memcpy(s.key_id.data(), sig_bin->data() + 2, 8);
  std::memcpy(s.sig.data(), sig_bin->data() + 10, 64);
  // Kept untrimmed, since the second signature covers these exact bytes.
  s.trusted_comment = lines[2].substr(tc_prefix.size());
  std::memcpy(s.global_sig.data(), global->data(), 64);
  return s;
}

Verdict check(const PublicKey& key, const Signature& s, const unsigned char* message, std::size_t size) {
  if (crypto_sign_verify_detached(s.sig.data(), message, size, key.key.data()) != 0) return Verdict::bad_signature;
  // The second signature covers the first one followed by the trusted comment, so an altered
  // comment fails even when the data is intact.
  std::string global_msg(reinterpret_cast<const char*>(s.sig.data()), s.sig.size());
  global_msg += s.trusted_comment;
  if (crypto_sign_verify_detached(s.global_sig.data(), reinterpret_cast<const unsigned char*>(global_msg.data()),
                                  global_msg.size(), key.key.data()) != 0) {
    return Verdict::bad_signature;
  }
  return Verdict::ok;
}

Verdict pre_check(const PublicKey& key, const std::optional<Signature>& s) {
  if (!sodium_ready() || !s) return Verdict::malformed;
  const bool prehashed = s->algorithm[0] == 'E' && s->algorithm[1] == 'D';
  const bool legacy = s->algorithm[0] == 'E' && s->algorithm[1] == 'd';
  if (!prehashed && !legacy) return Verdict::malformed;
  // Comparing ids first lets a signature by another key be told apart from damaged data.
  if (s->key_id != key.key_id) return Verdict::wrong_key;
  return Verdict::ok;
}

}  // namespace

const char* describe(Verdict v) {
  switch (v) {
    case Verdict::ok:
      return "signature valide";
    case Verdict::malformed:
      return "signature illisible";
    case Verdict::wrong_key:
      return "signature d'une autre clé";
    case Verdict::bad_signature:
      return "signature invalide";
    case Verdict::unreadable:
      return "paquet illisible";
  }
  return "signature invalide";
}

std::optional<std::string> base64_decode(const std::string& text) {
  if (!sodium_ready()) return std::nullopt;
  // Base64 never decodes to more bytes than its text has, so this buffer is large enough; it is
  // cut to the real length afterwards.
  std::string out(text.size(), '\0');
  std::size_t len = 0;
  // With no end pointer given, sodium fails on trailing characters it cannot decode instead of
  // stopping there.
  if (sodium_base642bin(reinterpret_cast<unsigned char*>(out.data()), out.size(), text.data(), text.size(), " \t\r\n",
                        &len, nullptr, sodium_base64_VARIANT_ORIGINAL) != 0) {
    return std::nullopt;
  }
  out.resize(len);
  return out;
}

std::optional<PublicKey> parse_public_key(const std::string& input) {
  std::string text = trim(input);
  if (text.find("untrusted comment:") == std::string::npos) {
    // Either the base64 of a whole key file, or the key line itself.
    if (auto decoded = base64_decode(text); decoded && decoded->find("untrusted comment:") != std::string::npos) {
      // A bare key line decodes to binary without that marker, so it stays as it is.
      text = *decoded;
    }
  }
  const auto lines = lines_of(text);
  std::string key_line = lines.empty() ? std::string() : trim(lines.back());
  const auto bin = base64_decode(key_line);
  // 42 bytes are 2 of algorithm, 8 of key id and 32 of key. The key must say "Ed" even when the
  // signature is the prehashed "ED".
  if (!bin || bin->size() != 42 || (*bin)[0] != 'E' || (*bin)[1] != 'd') return std::nullopt;
  PublicKey k;
  std::memcpy(k.key_id.data(), bin->data() + 2, 8);
  std::memcpy(k.key.data(), bin->data() + 10, 32);
  return k;
}

Verdict verify_data(const PublicKey& key, const std::string& signature, const std::string& data) {
  const auto s = parse_signature(signature);
  if (const auto v = pre_check(key, s); v != Verdict::ok) return v;
  const auto* bytes = reinterpret_cast<const unsigned char*>(data.data());
  // pre_check has left only 'D' (the hash is signed) and 'd' (the data itself is signed).
  if (s->algorithm[1] == 'D') {
    unsigned char hash[crypto_generichash_BYTES_MAX];
    crypto_generichash(hash, sizeof hash, bytes, data.size(), nullptr, 0);
    return check(key, *s, hash, sizeof hash);
  }
  return check(key, *s, bytes, data.size());
}

Verdict verify_file(const PublicKey& key, const std::string& signature, const std::filesystem::path& file) {
  const auto s = parse_signature(signature);
  if (const auto v = pre_check(key, s); v != Verdict::ok) return v;
  std::ifstream in(file, std::ios::binary);
  if (!in) return Verdict::unreadable;
  if (s->algorithm[1] == 'D') {
    crypto_generichash_state state;
    crypto_generichash_init(&state, nullptr, 0, crypto_generichash_BYTES_MAX);
    std::vector<char> buf(1 << 16);
    // The last read sets end-of-file and failure but still reports its bytes: a file of 100000
    // bytes gives 65536, then 34464.
    while (in) {
      in.read(buf.data(), static_cast<std::streamsize>(buf.size()));
      const auto n = in.gcount();
      if (n > 0)
        crypto_generichash_update(&state, reinterpret_cast<unsigned char*>(buf.data()),
                                  static_cast<unsigned long long>(n));
    }
    // End of file is normal here; a real read error must not be reported as a bad signature.
    if (in.bad()) return Verdict::unreadable;
    unsigned char hash[crypto_generichash_BYTES_MAX];
    crypto_generichash_final(&state, hash, sizeof hash);
    return check(key, *s, hash, sizeof hash);
  }
  // The legacy form signs the message itself, so the whole file is held in memory.
  std::string data{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  return check(key, *s, reinterpret_cast<const unsigned char*>(data.data()), data.size());
}

}  // namespace tv::minisign
