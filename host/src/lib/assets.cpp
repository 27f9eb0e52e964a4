/*
 * Answers requests for the embedded front end from an index built once over the asset table. A
 * request path is first normalised or refused, then matched to a table key through the page
 * fallbacks, and the stored bytes are decompressed or copied into the reply. The server keeps a
 * reference to the table, and its index points into it, so the table must outlive the server.
 */
#include "lib/assets.hpp"

#include <brotli/decode.h>

#include <algorithm>
#include <cctype>

#include "lib/url.hpp"

namespace tv {

AssetServer::AssetServer(const AssetTable& table) : table_(table) {
  for (const auto& f : table_.files) {
    // Entries without a path are left out, and emplace keeps the first of two entries with the
    // same path.
    if (!f.path.empty()) index_.emplace(f.path, &f);
  }
}

const EmbeddedAsset* AssetServer::find(const std::string& key) const {
  const auto it = index_.find(key);
  return it == index_.end() ? nullptr : it->second;
}

std::optional<std::string> normalize_request_path(const std::string& raw) {
  // The query and fragment are cut before decoding, so an escaped "%3F" stays part of the file
  // name.
  std::string path = raw.substr(0, raw.find_first_of("?#"));
  const auto decoded = percent_decode(path);
  if (!decoded) return std::nullopt;
  path = *decoded;
  if (path.empty() || path.front() != '/') path.insert(path.begin(), '/');
  if (path.find('\0') != std::string::npos || path.find('\\') != std::string::npos) return std::nullopt;
  // Any "." or ".." segment, however it was spelled, is refused: the table has no parent.
  std::size_t start = 1;
  // Using <= also visits the empty segment after a trailing slash; the last pass sets start to
  // size + 1, which ends the loop.
  while (start <= path.size()) {
    const auto end = std::min(path.find('/', start), path.size());
    const auto seg = path.substr(start, end - start);
    if (seg == "." || seg == "..") return std::nullopt;
    start = end + 1;
  }
  return path;
}

const EmbeddedAsset* AssetServer::file(const std::string& request_path) const {
  const auto path = normalize_request_path(request_path);
  return path ? find(*path) : nullptr;
}

std::optional<std::string> AssetServer::resolve(const std::string& request_path) const {
  const auto path = normalize_request_path(request_path);
  if (!path) return std::nullopt;
  std::string base = *path;
  if (find(base)) return base;
  while (base.size() > 1 && base.back() == '/') base.pop_back();
  // "/library/" is tried as "/library/", "/library", "/library.html", "/library/index.html", then
  // "/index.html".
  if (base != "/") {
    if (find(base)) return base;
    if (find(base + ".html")) return base + ".html";
  }
  const std::string dir_index = (base == "/" ? std::string() : base) + "/index.html";
  if (find(dir_index)) return dir_index;
  // An unmatched path gets the front page, so nullopt is left for a refused path or a table with
  // no "/index.html".
  if (find("/index.html")) return std::string("/index.html");
  return std::nullopt;
}

std::optional<ServedAsset> AssetServer::serve(const std::string& request_path) const {
  const auto key = resolve(request_path);
  if (!key) return std::nullopt;
  const auto* asset = find(*key);
  auto body = asset->brotli ? brotli_decompress(asset->data, asset->size, asset->original_size)
                            : std::string(reinterpret_cast<const char*>(asset->data), asset->size);
  if (!body) return std::nullopt;
  // The type comes from the key that answered: "/library" served by "/library.html" is sent as
  // text/html.
  return ServedAsset{*key, content_type_for(*key), std::move(*body)};
}

std::optional<std::string> brotli_decompress(const unsigned char* data, std::size_t size, std::size_t expected) {
  std::string out(expected, '\0');
  // Holds the buffer's capacity going in and the number of bytes written coming out.
  std::size_t out_size = expected;
  if (expected == 0) return std::string();
  const auto rc = BrotliDecoderDecompress(size, data, &out_size, reinterpret_cast<uint8_t*>(out.data()));
  // A longer stream fails for lack of room, and a shorter one is caught by the size comparison.
  if (rc != BROTLI_DECODER_RESULT_SUCCESS || out_size != expected) return std::nullopt;
  return out;
}

std::string content_type_for(const std::string& path) {
  static const std::unordered_map<std::string, std::string> kTypes = {
      {".html", "text/html"},
      {".htm", "text/html"},
      {".js", "text/javascript"},
      {".mjs", "text/javascript"},
      {".css", "text/css"},
      {".json", "application/json"},
      {".webmanifest", "application/manifest+json"},
      {".map", "application/json"},
      {".svg", "image/svg+xml"},
      {".png", "image/png"},
      {".jpg", "image/jpeg"},
      {".jpeg", "image/jpeg"},
      {".gif", "image/gif"},
      {".webp", "image/webp"},
      {".avif", "image/avif"},
      {".ico", "image/vnd.microsoft.icon"},
      {".mp3", "audio/mpeg"},
      {".ogg", "audio/ogg"},
      {".wav", "audio/wav"},
      {".m4a", "audio/mp4"},
      {".mp4", "video/mp4"},
      {".webm", "video/webm"},
      {".woff", "font/woff"},
      {".woff2", "font/woff2"},
      {".ttf", "font/ttf"},
      {".otf", "font/otf"},
      {".txt", "text/plain"},
      {".xml", "application/xml"},
      {".pdf", "application/pdf"},
      {".wasm", "application/wasm"},
  };
  const auto slash = path.rfind('/');
  const auto dot = path.rfind('.');
  // A dot before the last slash belongs to a folder: in "/v1.2/readme" the dot is at 3 and the
  // slash at 5, so there is no extension.
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return "application/octet-stream";
  std::string ext = path.substr(dot);
  std::transform(ext.begin(), ext.end(), ext.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  const auto it = kTypes.find(ext);
  return it == kTypes.end() ? "application/octet-stream" : it->second;
}

}  // namespace tv
