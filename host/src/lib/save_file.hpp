#pragma once
// Files the page hands over for the user to keep (a certificate): the page
// proposes a name only; the host cleans it, picks the folder and never
// overwrites an existing file.
#include <filesystem>
#include <string>
#include <string_view>

namespace tv::save_file {

// Largest file the page may hand over, in bytes.
inline constexpr std::size_t kMaxBytes = 20 * 1024 * 1024;
inline constexpr std::size_t kMaxNameBytes = 120;

// A plain file name from what the page proposed: no folders, no control or
// reserved characters, no leading dots, at most kMaxNameBytes (extension kept).
// An unusable name becomes "document" (with the proposed extension when there is one).
std::string clean_name(std::string_view proposed);

// `dir / name`, or "stem (n).ext" for the first n that does not exist yet.
std::filesystem::path free_path(const std::filesystem::path& dir, const std::string& name);

// Writes the bytes under a free name in `dir` (created when missing), through a
// temporary file renamed into place. Returns the final path; throws
// std::runtime_error with a French message on failure.
std::filesystem::path save(const std::filesystem::path& dir, std::string_view proposed, const std::string& bytes);

}  // namespace tv::save_file
