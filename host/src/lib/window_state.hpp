#pragma once
// Window placement memory: .window-state.json in the configuration folder,
// keyed by window label.
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/platform.hpp"

namespace tv::window_state {

inline constexpr const char* kFileName = ".window-state.json";

nlohmann::json to_json(const WindowState& s);
// nullopt unless the entry is an object with sane numbers.
std::optional<WindowState> from_json(const nlohmann::json& j);

std::optional<WindowState> load(const std::filesystem::path& file, const std::string& label);
bool save(const std::filesystem::path& file, const std::string& label, const WindowState& state);

// Where a saved placement goes: as saved when its rectangle lies within one monitor's
// work area; otherwise centred on the primary monitor's (else the first's) at the default
// size, reduced to the work area where that is smaller. No monitor known: as saved.
WindowState fit(const WindowState& saved, const std::vector<Monitor>& monitors, int default_width, int default_height);

// Restores the saved placement of `window` where it can be seen on `monitors`; shows and
// focuses it when it was visible.
bool restore(Window& window, const std::filesystem::path& file, const std::vector<Monitor>& monitors = {});

}  // namespace tv::window_state
