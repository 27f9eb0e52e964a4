#pragma once
// The front end compiled into the executable, keyed by its absolute path
// ("/index.html", "/audio/urban.mp3" ...): brotli-compressed, except files
// that are already compressed (audio, images, fonts), stored as they are.
#include <cstddef>
#include <span>
#include <string_view>

namespace tv {

struct EmbeddedAsset {
  std::string_view path;
  const unsigned char* data;
  std::size_t size;           // stored bytes
  std::size_t original_size;  // bytes once decompressed
  bool brotli;                // false: `data` holds the file itself
};

struct AssetTable {
  std::span<const EmbeddedAsset> files;             // sorted by path
  std::span<const std::string_view> script_hashes;  // CSP sources of the pages' inline scripts
  std::span<const std::string_view> style_hashes;   // CSP sources of the pages' inline styles
};

// The table generated at build time from the front end's dist folder.
const AssetTable& embedded_assets();

}  // namespace tv
