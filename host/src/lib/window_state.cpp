/*
 * Stores window geometry and flags per window label in one JSON file, and puts a window back where
 * it was. Restoring loads and validates the entry, fits it to the current monitors, applies it,
 * and shows the window only if it was visible when saved.
 */
#include "lib/window_state.hpp"

#include <algorithm>

#include "lib/identity.hpp"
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

// Size and position are required, and one missing, fractional or out-of-range value rejects the
// whole entry. The flags are optional and keep the struct's defaults when absent or of another
// type.
std::optional<WindowState> from_json(const json& j) {
  if (!j.is_object()) return std::nullopt;
  WindowState s;
  const auto integer = [&](const char* key, int& out, int lo, int hi) {
    if (!j.contains(key) || !j[key].is_number_integer()) return false;
    // The range is tested in the wider type, before the cast to int could change the value.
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
  // The file is read first so that the entries of other labels survive. If it holds no readable
  // object, the new file contains this label alone.
  json doc = read_json_object(file).value_or(json::object());
  doc[label] = to_json(state);
  std::error_code ec;
  std::filesystem::create_directories(file.parent_path(), ec);
  return write_text_atomic(file, doc.dump(2));
}

namespace {
bool inside(const WindowState& s, const Monitor& m) {
  // The edges are added in long long so that the sums cannot overflow an int.
  return s.x >= m.x && s.y >= m.y && static_cast<long long>(s.x) + s.width <= static_cast<long long>(m.x) + m.width &&
         static_cast<long long>(s.y) + s.height <= static_cast<long long>(m.y) + m.height;
}
}  // namespace

// Keeps the saved geometry if it lies wholly inside one monitor. Otherwise, even if it merely
// spans two, the default size is centred on the primary monitor, or on the first when none is
// marked. The saved flags are kept either way.
WindowState fit(const WindowState& saved, const std::vector<Monitor>& monitors, int default_width, int default_height) {
  if (monitors.empty()) return saved;
  for (const auto& m : monitors) {
    if (inside(saved, m)) return saved;
  }
  const auto primary = std::find_if(monitors.begin(), monitors.end(), [](const Monitor& m) { return m.primary; });
  const Monitor& m = primary != monitors.end() ? *primary : monitors.front();
  WindowState out = saved;
  // The default size is capped to the monitor but stays at least 1.
  out.width = std::max(1, std::min(default_width, m.width));
  out.height = std::max(1, std::min(default_height, m.height));
  // A 1200x800 default on a 1920x1080 monitor at 0,0 lands at x = 360 and y = 140.
  out.x = m.x + (m.width - out.width) / 2;
  out.y = m.y + (m.height - out.height) / 2;
  return out;
}

// Returns false when no valid state was saved, leaving the window untouched. True means a state
// was applied, even if the window was not shown.
bool restore(Window& window, const std::filesystem::path& file, const std::vector<Monitor>& monitors) {
  const auto saved = load(file, window.label());
  if (!saved) return false;
  const auto state = fit(*saved, monitors, identity::kWindowWidth, identity::kWindowHeight);
  // Applied before show(), so the window does not first appear at its old place.
  window.apply_state(state);
  if (state.visible) {
    window.show();
    window.set_focus();
  }
  return true;
}

}  // namespace tv::window_state
