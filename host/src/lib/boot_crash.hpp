#pragma once
// Boot-crash guard: every launch records its start time and takes it back when it
// ends cleanly (quit, hand-over to the running copy, restart into an update);
// three launches within the last minute that neither lived 30 seconds nor ended
// cleanly form a crash loop.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace tv::boot_crash {

inline constexpr std::uint64_t kCrashWindowSecs = 59;  // counts when now - e <= 59
inline constexpr std::size_t kCrashThreshold = 3;
inline constexpr std::uint64_t kRetentionSecs = 300;  // kept when now - e < 300
inline constexpr int kStableUptimeSecs = 30;
inline constexpr const char* kClearedLine = "Boot crash counter cleared after 30s stable uptime";

// <roaming>/tunevara/.boot_crashes.json, or nullopt without a roaming folder.
std::optional<std::filesystem::path> file_in(const std::optional<std::filesystem::path>& roaming_dir);

// A JSON array of unsigned 64-bit integers; anything else gives an empty list.
std::vector<std::uint64_t> parse(const std::string& text);
std::string serialize(const std::vector<std::uint64_t>& entries);  // "[1,2,3]"

bool is_loop(const std::vector<std::uint64_t>& entries, std::uint64_t now);
std::vector<std::uint64_t> record(std::vector<std::uint64_t> entries, std::uint64_t now);

// File operations; every failure is silent.
bool crash_loop_test(const std::optional<std::filesystem::path>& file, std::uint64_t now);
// Records this launch; returns crash_loop_test's verdict on the launches before it (one read of the file).
bool record_launch(const std::optional<std::filesystem::path>& file, std::uint64_t now);
void clear(const std::optional<std::filesystem::path>& file);
// A clean end: takes this launch's own entry (one occurrence of `launch`) back out of the file.
void forget_launch(const std::optional<std::filesystem::path>& file, std::uint64_t launch);
std::vector<std::uint64_t> without(std::vector<std::uint64_t> entries, std::uint64_t launch);

}  // namespace tv::boot_crash
