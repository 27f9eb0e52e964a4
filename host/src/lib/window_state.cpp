#include "lib/window_state.hpp"

#include "lib/json_file.hpp"

namespace tv::window_state {

using nlohmann::json;

json to_json(const WindowState& s) {
  return json{{"width", s.width},
              {"height", s.height},
              {"x", s.x},
              {"y", s.y},
              {"maximized", s.maximized},
              {"visible", s.visible},
              {"decorated", s.decorated},
              {"fullscreen", s.fullscreen}};
}

std::optional<WindowState> from_json(const json& j) {
  if (!j.is_object()) return std::nullopt;
  WindowState s;
  const auto integer = [&](const char* key, int& out, int lo, int hi) {
    if (!j.contains(key) || !j[key].is_number_integer()) return false;
    const auto v = j[key].get<long long>();
    if (v < lo || v > hi) return false;
    out = static_cast<int>(v);
    return true;
  };
  const auto boolean = [&](const char* key, bool& out) {
    if (j.contains(key) && j[key].is_boolean()) out = j[key].get<bool>();
  };
  if (!integer("width", s.width, 1, 100000) || !integer("height", s.height, 1, 100000) ||
      !integer("x", s.x, -100000, 100000) || !integer("y", s.y, -100000, 100000)) {
    return std::nullopt;
  }
  boolean("maximized", s.maximized);
  boolean("visible", s.visible);
  boolean("decorated", s.decorated);
  boolean("fullscreen", s.fullscreen);
  return s;
}

std::optional<WindowState> load(const std::filesystem::path& file, const std::string& label) {
  const auto doc = read_json_object(file);
  if (!doc || !doc->contains(label)) return std::nullopt;
  return from_json((*doc)[label]);
}

bool save(const std::filesystem::path& file, const std::string& label, const WindowState& state) {
  json doc = read_json_object(file).value_or(json::object());
  doc[label] = to_json(state);
  std::error_code ec;
  std::filesystem::create_directories(file.parent_path(), ec);
  return write_text_atomic(file, doc.dump(2));
}

bool restore(Window& window, const std::filesystem::path& file) {
  const auto state = load(file, window.label());
  if (!state) return false;
  window.apply_state(*state);
  if (state->visible) {
    window.show();
    window.set_focus();
  }
  return true;
}

}  // namespace tv::window_state
