#pragma once
// Serving the embedded front end: path lookup with the page fallbacks,
// content type by extension, brotli decompression of the compressed entries.
#include <optional>
#include <string>
#include <unordered_map>

#include "lib/asset_table.hpp"

namespace tv {

struct ServedAsset {
  std::string path;  // the table key that answered
  std::string content_type;
  std::string body;  // decompressed bytes
};

class AssetServer {
 public:
  explicit AssetServer(const AssetTable& table);
  // Looks up a request path ("/library", "/audio/urban.mp3?x=1"); nullopt answers 404.
  std::optional<ServedAsset> serve(const std::string& request_path) const;
  // The key that would answer, without decompressing.
  std::optional<std::string> resolve(const std::string& request_path) const;
  const AssetTable& table() const { return table_; }
  // The entry stored under exactly this path (no page fallback), or nullptr.
  const EmbeddedAsset* file(const std::string& request_path) const;

 private:
  const EmbeddedAsset* find(const std::string& key) const;
  const AssetTable& table_;
  std::unordered_map<std::string_view, const EmbeddedAsset*> index_;
};

std::string content_type_for(const std::string& path);
// Decoded, normalised request path, or nullopt for traversal and malformed escapes.
std::optional<std::string> normalize_request_path(const std::string& raw);
std::optional<std::string> brotli_decompress(const unsigned char* data, std::size_t size, std::size_t expected);

}  // namespace tv
