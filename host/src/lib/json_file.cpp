/*
 * Reads small files whole and reports a failed read or parse as nullopt instead of an exception.
 */
#include "lib/json_file.hpp"

#include <fstream>
#include <iterator>

namespace tv {

namespace fs = std::filesystem;

std::optional<std::string> read_text(const fs::path& file) {
  std::error_code ec;
  if (!fs::is_regular_file(file, ec)) return std::nullopt;
  std::ifstream in(file, std::ios::binary);
  if (!in) return std::nullopt;
  std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  if (in.bad()) return std::nullopt;
  return text;
}

std::optional<nlohmann::json> read_json_object(const fs::path& file) {
  const auto text = read_text(file);
  if (!text) return std::nullopt;
  // A parse error yields a discarded value, which is not an object, so the next check covers
  // malformed text too.
  auto doc = nlohmann::json::parse(*text, nullptr, /*allow_exceptions=*/false);
  if (!doc.is_object()) return std::nullopt;
  return doc;
}

}  // namespace tv
