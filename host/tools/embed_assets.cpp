// Build-time generator: compresses the files of the front end's distribution
// folder with brotli (already-compressed media is stored as it is: brotli
// gains nothing on it) and writes a lookup table (absolute path -> stored
// bytes) as C++ plus one binary blob pulled in with .incbin, so that a large
// front end (audio included) compiles in a blink. It also hashes the inline
// <script> and <style> blocks of the HTML pages for the content security policy.
#include <brotli/encode.h>
#include <sodium.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

std::string read_file(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::string lower(std::string s) {
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return s;
}

bool is_text_like(const fs::path& p) {
  static const std::set<std::string> kText = {".html", ".htm", ".js",  ".mjs",         ".css",  ".json", ".svg",
                                              ".txt",  ".map", ".xml", ".webmanifest", ".wasm", ""};
  return kText.count(lower(p.extension().string())) != 0 || p.filename().string().front() == '_';
}

// Formats that carry their own compression: brotli would save a fraction of a
// percent of them for build time.
bool is_compressed_media(const fs::path& p) {
  static const std::set<std::string> kCompressed = {".mp3", ".ogg", ".m4a",  ".mp4",  ".webm", ".jpg",  ".jpeg",
                                                    ".png", ".gif", ".webp", ".avif", ".woff", ".woff2"};
  return kCompressed.count(lower(p.extension().string())) != 0;
}

std::string compress(const std::string& data, int quality) {
  size_t out_size = BrotliEncoderMaxCompressedSize(data.size());
  if (out_size == 0) out_size = data.size() + 1024;
  std::string out(out_size, '\0');
  if (BrotliEncoderCompress(quality, 22, BROTLI_MODE_GENERIC, data.size(),
                            reinterpret_cast<const uint8_t*>(data.data()), &out_size,
                            reinterpret_cast<uint8_t*>(out.data())) == BROTLI_FALSE) {
    throw std::runtime_error("brotli compression failed");
  }
  out.resize(out_size);
  return out;
}

std::string sha256_source(const std::string& content) {
  unsigned char digest[crypto_hash_sha256_BYTES];
  crypto_hash_sha256(digest, reinterpret_cast<const unsigned char*>(content.data()), content.size());
  char b64[sodium_base64_ENCODED_LEN(crypto_hash_sha256_BYTES, sodium_base64_VARIANT_ORIGINAL)];
  sodium_bin2base64(b64, sizeof b64, digest, sizeof digest, sodium_base64_VARIANT_ORIGINAL);
  return std::string("'sha256-") + b64 + "'";
}

// Collects the bodies of inline <tag> blocks (scripts without src=).
void inline_blocks(const std::string& html, const std::string& tag, std::set<std::string>& hashes) {
  const std::string low = lower(html);
  const std::string open = "<" + tag;
  const std::string close = "</" + tag;
  size_t pos = 0;
  while ((pos = low.find(open, pos)) != std::string::npos) {
    const size_t after = pos + open.size();
    if (after >= low.size() || (low[after] != '>' && !std::isspace(static_cast<unsigned char>(low[after])))) {
      pos = after;
      continue;
    }
    const size_t tag_end = low.find('>', after);
    if (tag_end == std::string::npos) break;
    const std::string attrs = low.substr(after, tag_end - after);
    const size_t body_end = low.find(close, tag_end + 1);
    if (body_end == std::string::npos) break;
    const bool external = tag == "script" && attrs.find("src=") != std::string::npos;
    const bool data_block = tag == "script" && attrs.find("application/json") != std::string::npos;
    if (!external && !data_block) {
      const std::string body = html.substr(tag_end + 1, body_end - tag_end - 1);
      if (!body.empty()) hashes.insert(sha256_source(body));
    }
    pos = body_end + close.size();
  }
}

std::string cpp_string(const std::string& s) {
  std::ostringstream o;
  o << '"';
  for (unsigned char c : s) {
    if (c == '"' || c == '\\')
      o << '\\' << c;
    else if (c < 0x20 || c >= 0x7f) {
      char buf[8];
      std::snprintf(buf, sizeof buf, "\\%03o", c);
      o << buf;
    } else
      o << c;
  }
  o << '"';
  return o.str();
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) {
    std::cerr << "usage: tv_embed <dist folder> <out.cpp> <out.bin>\n";
    return 2;
  }
  if (sodium_init() < 0) return 1;
  const fs::path dist = argv[1];
  const fs::path out_cpp = argv[2];
  const fs::path out_bin = argv[3];
  fs::create_directories(out_cpp.parent_path());

  std::vector<fs::path> files;
  for (const auto& entry : fs::recursive_directory_iterator(dist)) {
    if (entry.is_regular_file()) files.push_back(entry.path());
  }
  std::sort(files.begin(), files.end());

  struct Row {
    std::string key;
    size_t offset;
    size_t size;
    size_t original;
    bool brotli;
  };
  std::vector<Row> rows;
  std::set<std::string> script_hashes, style_hashes;
  std::ofstream blob(out_bin, std::ios::binary | std::ios::trunc);
  size_t offset = 0;
  for (const auto& file : files) {
    const std::string data = read_file(file);
    const std::string key = "/" + fs::relative(file, dist).generic_string();
    const bool brotli = !is_compressed_media(file);
    const std::string packed = brotli ? compress(data, is_text_like(file) ? 11 : 5) : data;
    blob.write(packed.data(), static_cast<std::streamsize>(packed.size()));
    rows.push_back({key, offset, packed.size(), data.size(), brotli});
    offset += packed.size();
    const std::string ext = lower(file.extension().string());
    if (ext == ".html" || ext == ".htm") {
      inline_blocks(data, "script", script_hashes);
      inline_blocks(data, "style", style_hashes);
    }
  }
  blob.close();

  std::ofstream cpp(out_cpp, std::ios::trunc);
  cpp << "// Generated by tv_embed from " << dist.generic_string() << ". Do not edit.\n"
      << "#include \"lib/asset_table.hpp\"\n\n"
      << "__asm__(\".section .rodata\\n.balign 16\\n.global tv_embedded_blob\\ntv_embedded_blob:\\n"
      << ".incbin \\\"" << fs::absolute(out_bin).generic_string() << "\\\"\\n.byte 0\\n.previous\\n\");\n"
      << "extern \"C\" const unsigned char tv_embedded_blob[];\n\n"
      << "namespace {\nconst tv::EmbeddedAsset kFiles[] = {\n";
  for (const auto& r : rows) {
    cpp << "  {" << cpp_string(r.key) << ", tv_embedded_blob + " << r.offset << ", " << r.size << ", " << r.original
        << ", " << (r.brotli ? "true" : "false") << "},\n";
  }
  if (rows.empty()) cpp << "  {\"\", tv_embedded_blob, 0, 0, false},\n";
  cpp << "};\nconst std::string_view kScriptHashes[] = {";
  for (const auto& h : script_hashes) cpp << cpp_string(h) << ", ";
  cpp << "\"\"};\nconst std::string_view kStyleHashes[] = {";
  for (const auto& h : style_hashes) cpp << cpp_string(h) << ", ";
  cpp << "\"\"};\n}  // namespace\n\n"
      << "const tv::AssetTable& tv::embedded_assets() {\n"
      << "  static const AssetTable table{std::span<const EmbeddedAsset>(kFiles, " << rows.size() << "),\n"
      << "                               std::span<const std::string_view>(kScriptHashes, " << script_hashes.size()
      << "),\n"
      << "                               std::span<const std::string_view>(kStyleHashes, " << style_hashes.size()
      << ")};\n  return table;\n}\n";
  std::cout << "tv_embed: " << rows.size() << " files, " << offset << " stored bytes\n";
  return 0;
}
