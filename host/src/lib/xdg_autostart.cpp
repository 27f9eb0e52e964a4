/*
 * Controls start at login through a desktop entry in the autostart folder under the given
 * configuration home. The file is the only state: enabling writes freshly built text over it,
 * disabling deletes it, and the query reads it back, so an edit made elsewhere shows at the next
 * query. The executable's path is quoted on its way into the Exec line.
 */
#include "lib/xdg_autostart.hpp"

#include <sstream>

#include "lib/identity.hpp"
#include "lib/json_file.hpp"

namespace tv {

namespace fs = std::filesystem;

XdgAutostart::XdgAutostart(fs::path config_home, fs::path executable)
    : config_home_(std::move(config_home)), executable_(std::move(executable)) {}

fs::path XdgAutostart::entry_path() const {
  return config_home_ / "autostart" / (std::string(identity::kIdentifier) + ".desktop");
}

std::string desktop_exec_quote(const std::string& arg) {
  const bool plain = arg.find_first_of(" \t\n\"'\\><~|&;$*?#()`=%") == std::string::npos;
  if (plain && !arg.empty()) return arg;
  std::string out = "\"";
  for (char c : arg) {
    if (c == '"' || c == '`' || c == '$' || c == '\\') out += "\\\\";
    // A single % starts a field code in Exec, so /opt/50%/app becomes "/opt/50%%/app".
    if (c == '%') {
      out += "%%";
      continue;
    }
    out += c;
  }
  // Backslash escapes are themselves escaped in the key's string value.
  out += '"';
  return out;
}

std::string XdgAutostart::entry_text() const {
  std::ostringstream o;
  o << "[Desktop Entry]\n"
    << "Type=Application\n"
    << "Version=1.0\n"
    << "Name=" << identity::kProductName << "\n"
    << "Comment=" << identity::kDescription << "\n"
    << "Exec=" << desktop_exec_quote(executable_.string()) << " " << identity::kAutostartArg << "\n"
    << "Icon=" << identity::kIdentifier << "\n"
    << "Terminal=false\n"
    << "X-GNOME-Autostart-enabled=true\n";
  return o.str();
}

bool XdgAutostart::enable() {
  std::error_code ec;
  fs::create_directories(entry_path().parent_path(), ec);
  return write_text_atomic(entry_path(), entry_text());
}

bool XdgAutostart::disable() {
  std::error_code ec;
  fs::remove(entry_path(), ec);
  // Removing an entry that does not exist sets no error, so disabling twice succeeds.
  return !ec;
}

std::optional<bool> XdgAutostart::is_enabled() {
  std::error_code ec;
  if (!fs::exists(entry_path(), ec)) {
    // The lookup itself failed, so the answer is unknown rather than off.
    if (ec) return std::nullopt;
    return false;
  }
  const auto text = read_text(entry_path());
  if (!text) return std::nullopt;
  std::istringstream in(*text);
  bool in_entry = false;
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (!line.empty() && line.front() == '[') {
      // Keys count only inside this group; the same line under another header is ignored.
      in_entry = line == "[Desktop Entry]";
      continue;
    }
    if (!in_entry) continue;
    if (line == "Hidden=true" || line == "X-GNOME-Autostart-enabled=false") return false;
  }
  return true;
}

}  // namespace tv
