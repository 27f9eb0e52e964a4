#pragma once
// Small URL helpers: origins, percent-decoding, percent-encoding.
#include <optional>
#include <string>

namespace tv {

struct Url {
  std::string scheme;  // lower case
  std::string host;    // lower case
  std::string port;    // empty when absent
  std::string path;    // raw, with its leading '/', query and fragment removed
  std::string origin() const;
};

std::optional<Url> parse_url(const std::string& text);
// nullopt for a malformed escape.
std::optional<std::string> percent_decode(const std::string& text);
std::string percent_encode(const std::string& text);

}  // namespace tv
