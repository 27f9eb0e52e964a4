#pragma once
// Whole-file reads of the host's small files (atomic writes: platform/platform.hpp).
#include <filesystem>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

namespace tv {

std::optional<std::string> read_text(const std::filesystem::path& file);
// The file's JSON object, or nullopt when missing, unreadable, malformed or not an object.
std::optional<nlohmann::json> read_json_object(const std::filesystem::path& file);

}  // namespace tv
