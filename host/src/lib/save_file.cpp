/*
 * Turns a proposed name and its bytes into a new file. save checks size and folder, passes the
 * name through clean_name and free_path, writes a temporary file beside the target and renames it.
 * A failed write or rename removes the temporary file before throwing.
 */
#include "lib/save_file.hpp"

#include <cctype>
#include <fstream>
#include <stdexcept>
#include <system_error>

namespace tv::save_file {

namespace fs = std::filesystem;

namespace {

bool reserved(unsigned char c) {
  if (c < 0x20 || c == 0x7f) return true;
  switch (c) {
    case '<':
    case '>':
    case ':':
    case '"':
    case '/':
    case '\\':
    case '|':
    case '?':
    case '*':
      return true;
    default:
      return false;
  }
}

// Cuts a UTF-8 string to at most `max` bytes without splitting a character.
std::string cut_utf8(const std::string& s, std::size_t max) {
  if (s.size() <= max) return s;
  // Backs up while the first dropped byte continues a character: "aé" is 3 bytes, so a limit of 2
  // goes back to 1 and leaves "a".
  std::size_t end = max;
  while (end > 0 && (static_cast<unsigned char>(s[end]) & 0xC0) == 0x80) --end;
  return s.substr(0, end);
}

std::string trim(const std::string& s, std::string_view chars) {
  const auto first = s.find_first_not_of(chars);
  if (first == std::string::npos) return {};
  const auto last = s.find_last_not_of(chars);
  return s.substr(first, last - first + 1);
}

}  // namespace

std::string clean_name(std::string_view proposed) {
  // Only the last path element counts, whichever separator the page used.
  const auto slash = proposed.find_last_of("/\\");
  if (slash != std::string_view::npos) proposed.remove_prefix(slash + 1);
  std::string name;
  for (const char ch : proposed) {
    // Bytes from 0x80 up pass unchanged, which keeps UTF-8 letters whole.
    const auto c = static_cast<unsigned char>(ch);
    name.push_back(reserved(c) ? '_' : ch);
  }
  name = trim(name, " ");
  while (!name.empty() && (name.back() == '.' || name.back() == ' ')) name.pop_back();

  // A short alphanumeric extension is kept apart, so a cut or an empty stem keeps it.
  std::string stem = name;
  std::string ext;
  // The extension, dot included, must be 2 to 6 bytes: "a.tar.gz" splits into "a.tar" and ".gz",
  // while ".pdf" leaves an empty stem and ends as "document.pdf".
  if (const auto dot = name.find_last_of('.'); dot != std::string::npos && name.size() - dot >= 2 && name.size() - dot <= 6) {
    bool alnum = true;
    for (std::size_t i = dot + 1; i < name.size(); ++i) alnum = alnum && std::isalnum(static_cast<unsigned char>(name[i]));
    if (alnum) {
      stem = name.substr(0, dot);
      ext = name.substr(dot);
    }
  }
  stem = trim(stem, " ._");
  if (stem.empty()) stem = "document";
  // With ".pdf" the stem may take 120 - 4 = 116 bytes.
  stem = cut_utf8(stem, kMaxNameBytes > ext.size() ? kMaxNameBytes - ext.size() : 1);
  return stem + ext;
}

fs::path free_path(const fs::path& dir, const std::string& name) {
  fs::path candidate = dir / name;
  std::error_code ec;
  if (!fs::exists(candidate, ec)) return candidate;
  const fs::path plain(name);
  const std::string stem = plain.stem().string();
  const std::string ext = plain.extension().string();
  // Tries "a (1).pdf" up to "a (9999).pdf" and then gives up.
  for (int n = 1; n < 10000; ++n) {
    candidate = dir / (stem + " (" + std::to_string(n) + ")" + ext);
    if (!fs::exists(candidate, ec)) return candidate;
  }
  throw std::runtime_error("Trop de fichiers portent déjà ce nom");
}

fs::path save(const fs::path& dir, std::string_view proposed, const std::string& bytes) {
  if (bytes.size() > kMaxBytes) throw std::runtime_error("Fichier trop volumineux");
  std::error_code ec;
  // The error is ignored because the next check decides, also when the folder already existed.
  fs::create_directories(dir, ec);
  if (!fs::is_directory(dir, ec)) throw std::runtime_error("Dossier d'enregistrement inaccessible");
  const fs::path target = free_path(dir, clean_name(proposed));
  // Same folder as the target, so the rename stays on one file system.
  fs::path temp = target;
  temp += ".part";
  {
    std::ofstream out(temp, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // Closing first flushes the buffer, so the test below sees open, write and flush errors alike.
    out.close();
    if (!out) {
      fs::remove(temp, ec);
      throw std::runtime_error("Écriture du fichier impossible");
    }
  }
  fs::rename(temp, target, ec);
  if (ec) {
    fs::remove(temp, ec);
    throw std::runtime_error("Écriture du fichier impossible");
  }
  return target;
}

}  // namespace tv::save_file
