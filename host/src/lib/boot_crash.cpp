/*
 * Keeps the start times of recent launches in a small JSON file and judges from them whether the
 * app is in a crash loop. The list functions work on plain values and take the time as an
 * argument; the file functions wrap them as read, parse, change, write. A launch is forgotten by
 * the same time value it was recorded with, since nothing else identifies it.
 */
#include "lib/boot_crash.hpp"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "lib/json_file.hpp"
#include "platform/platform.hpp"

namespace tv::boot_crash {

namespace fs = std::filesystem;

// An empty path counts as no folder; joining onto it would give a path relative to the working
// directory.
std::optional<fs::path> file_in(const std::optional<fs::path>& roaming_dir) {
  if (!roaming_dir || roaming_dir->empty()) return std::nullopt;
  return *roaming_dir / "tunevara" / ".boot_crashes.json";
}

std::vector<std::uint64_t> parse(const std::string& text) {
  const auto doc = nlohmann::json::parse(text, nullptr, /*allow_exceptions=*/false);
  if (!doc.is_array()) return {};
  std::vector<std::uint64_t> out;
  out.reserve(doc.size());
  for (const auto& e : doc) {
    // Only non-negative integers: a fraction or a negative number spoils the whole list.
    if (e.is_number_unsigned()) {
      out.push_back(e.get<std::uint64_t>());
    } else if (e.is_number_integer() && e.get<std::int64_t>() >= 0) {
      out.push_back(static_cast<std::uint64_t>(e.get<std::int64_t>()));
    } else {
      return {};
    }
  }
  return out;
}

std::string serialize(const std::vector<std::uint64_t>& entries) {
  std::string out = "[";
  for (std::size_t i = 0; i < entries.size(); ++i) {
    if (i) out += ',';
    out += std::to_string(entries[i]);
  }
  out += ']';
  return out;
}

bool is_loop(const std::vector<std::uint64_t>& entries, std::uint64_t now) {
  std::size_t count = 0;
  for (const auto e : entries) {
    // With now = 1000, entries 941 to 1000 count and 940 does not.
    if (now - e <= kCrashWindowSecs) ++count;  // unsigned: future entries wrap and never count
  }
  return count >= kCrashThreshold;
}

std::vector<std::uint64_t> record(std::vector<std::uint64_t> entries, std::uint64_t now) {
  entries.push_back(now);
  std::vector<std::uint64_t> kept;
  kept.reserve(entries.size());
  for (const auto e : entries) {
    // With now = 1000, 701 stays and 700 goes. The launch just added has age 0 and stays; a future
    // entry wraps to a huge age and is dropped.
    if (now - e < kRetentionSecs) kept.push_back(e);
  }
  return kept;
}

bool crash_loop_test(const std::optional<fs::path>& file, std::uint64_t now) {
  if (!file) return false;
  const auto text = read_text(*file);
  if (!text) return false;
  return is_loop(parse(*text), now);
}

bool record_launch(const std::optional<fs::path>& file, std::uint64_t now) {
  if (!file) return false;
  std::error_code ec;
  fs::create_directories(file->parent_path(), ec);
  const auto text = read_text(*file);
  const auto before = text ? parse(*text) : std::vector<std::uint64_t>{};
  write_text_atomic(*file, serialize(record(before, now)));
  // Judged without this launch: entries 100, 120 and 140 make a start at 150 a loop, while the
  // start at 140 still got false.
  return is_loop(before, now);
}

void clear(const std::optional<fs::path>& file) {
  if (!file) return;
  std::error_code ec;
  fs::remove(*file, ec);
}

std::vector<std::uint64_t> without(std::vector<std::uint64_t> entries, std::uint64_t launch) {
  const auto it = std::find(entries.begin(), entries.end(), launch);
  // Erases one occurrence only, so another launch recorded with the same time keeps its entry.
  if (it != entries.end()) entries.erase(it);
  return entries;
}

void forget_launch(const std::optional<fs::path>& file, std::uint64_t launch) {
  if (!file) return;
  const auto text = read_text(*file);
  if (!text) return;  // cleared after 30 s of uptime, or never written
  const auto before = parse(*text);
  const auto after = without(before, launch);
  // An equal size means the entry was not found, so the file is left untouched.
  if (after.size() == before.size()) return;
  if (after.empty()) {
    clear(file);
  } else {
    write_text_atomic(*file, serialize(after));
  }
}

}  // namespace tv::boot_crash
