#pragma once
// Window placement memory: .window-state.json in the configuration folder,
// keyed by window label.
#include <filesystem>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "platform/platform.hpp"

namespace tv::window_state {

inline constexpr const char* kFileName = ".window-state.json";

nlohmann::json to_json(const WindowState& s);
// nullopt unless the entry is an object with sane numbers.
std::optional<WindowState> from_json(const nlohmann::json& j);

std::optional<WindowState> load(const std::filesystem::path& file, const std::string& label);
bool save(const std::filesystem::path& file, const std::string& label, const WindowState& state);

// Restores the saved placement of `window`; shows and focuses it when it was visible.
bool restore(Window& window, const std::filesystem::path& file);

}  // namespace tv::window_state
