#pragma once
// Whole-file reads and atomic replacements for the host's small files.
#include <filesystem>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

namespace tv {

std::optional<std::string> read_text(const std::filesystem::path& file);
// Writes to a temporary file beside the target, then renames it over the target.
bool write_text_atomic(const std::filesystem::path& file, const std::string& text);
// The file's JSON object, or nullopt when missing, unreadable, malformed or not an object.
std::optional<nlohmann::json> read_json_object(const std::filesystem::path& file);

}  // namespace tv
