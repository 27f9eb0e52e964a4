/*
 * Turns start at login on and off through one desktop entry in the user's autostart folder. Both
 * switches write the whole entry anew from entry_text(), while is_enabled() and recorded_choice()
 * read it back from disk each time, so no state is cached and edits by other programs count.
 */
#include "platform/linux/xdg_autostart.hpp"

#include <glib.h>

#include <memory>

#include "lib/identity.hpp"

namespace tv {

namespace fs = std::filesystem;

namespace {
constexpr const char* kGroup = G_KEY_FILE_DESKTOP_GROUP;

struct KeyFileFree {
  void operator()(GKeyFile* k) const { g_key_file_free(k); }
};
using KeyFile = std::unique_ptr<GKeyFile, KeyFileFree>;

// The value of a boolean key; nullopt when it is absent or not a boolean.
std::optional<bool> boolean_key(GKeyFile* file, const char* key) {
  // The error is what tells a real false from a failure, as GLib returns FALSE for both.
  GError* error = nullptr;
  const gboolean value = g_key_file_get_boolean(file, kGroup, key, &error);
  if (error) {
    g_error_free(error);
    return std::nullopt;
  }
  return value != FALSE;
}
}  // namespace

XdgAutostart::XdgAutostart(fs::path config_home, fs::path executable)
    : config_home_(std::move(config_home)), executable_(std::move(executable)) {}

fs::path XdgAutostart::entry_path() const {
  return config_home_ / "autostart" / (std::string(identity::kIdentifier) + ".desktop");
}

// Quotes only where needed: /opt/app stays as it is, /opt/my app becomes "/opt/my app", and a$b 5%
// becomes "a\$b 5%%".
std::string desktop_exec_quote(const std::string& arg) {
  const bool plain = arg.find_first_of(" \t\n\"'\\><~|&;$*?#()`=%") == std::string::npos;
  // An empty argument has to be written as a pair of quotes, or it would vanish from the command
  // line.
  if (plain && !arg.empty()) return arg;
  std::string out = "\"";
  for (char c : arg) {
    if (c == '"' || c == '`' || c == '$' || c == '\\') out += '\\';
    // A single percent sign starts a field code in Exec, so a literal one is doubled.
    if (c == '%') {
      out += "%%";
      continue;
    }
    out += c;
  }
  out += '"';
  return out;
}

std::string XdgAutostart::entry_text(bool enabled) const {
  KeyFile file(g_key_file_new());
  const std::string name(identity::kProductName);
  const std::string comment(identity::kDescription);
  const std::string icon(identity::kIdentifier);
  // The switch stays outside the quotes, so it reaches the program as a separate argument.
  const std::string exec = desktop_exec_quote(executable_.string()) + " " + std::string(identity::kAutostartArg);
  g_key_file_set_string(file.get(), kGroup, G_KEY_FILE_DESKTOP_KEY_TYPE, G_KEY_FILE_DESKTOP_TYPE_APPLICATION);
  g_key_file_set_string(file.get(), kGroup, G_KEY_FILE_DESKTOP_KEY_VERSION, "1.0");
  g_key_file_set_string(file.get(), kGroup, G_KEY_FILE_DESKTOP_KEY_NAME, name.c_str());
  g_key_file_set_string(file.get(), kGroup, G_KEY_FILE_DESKTOP_KEY_COMMENT, comment.c_str());
  g_key_file_set_string(file.get(), kGroup, G_KEY_FILE_DESKTOP_KEY_EXEC, exec.c_str());
  g_key_file_set_string(file.get(), kGroup, G_KEY_FILE_DESKTOP_KEY_ICON, icon.c_str());
  g_key_file_set_boolean(file.get(), kGroup, G_KEY_FILE_DESKTOP_KEY_TERMINAL, FALSE);
  g_key_file_set_boolean(file.get(), kGroup, "X-GNOME-Autostart-enabled", enabled ? TRUE : FALSE);
  if (!enabled) g_key_file_set_boolean(file.get(), kGroup, G_KEY_FILE_DESKTOP_KEY_HIDDEN, TRUE);
  gsize length = 0;
  gchar* data = g_key_file_to_data(file.get(), &length, nullptr);
  std::string text(data, length);
  g_free(data);
  return text;
}

// A folder that cannot be created is not reported here; the write then fails and gives the false.
bool XdgAutostart::enable() {
  std::error_code ec;
  fs::create_directories(entry_path().parent_path(), ec);
  return write_text_atomic(entry_path(), entry_text());
}

bool XdgAutostart::disable() {
  // The entry stays, switched off: a later start can read the owner's choice back.
  std::error_code ec;
  fs::create_directories(entry_path().parent_path(), ec);
  return write_text_atomic(entry_path(), entry_text(false));
}

// Differs from is_enabled() only when there is no entry: that one says false, this one nullopt, so
// "never chosen" is not mistaken for "switched off".
std::optional<bool> XdgAutostart::recorded_choice() {
  std::error_code ec;
  if (!fs::exists(entry_path(), ec)) return std::nullopt;
  return is_enabled();
}

std::optional<bool> XdgAutostart::is_enabled() {
  std::error_code ec;
  if (!fs::exists(entry_path(), ec)) {
    // A missing file sets no error; an error means the path could not be examined, so the answer
    // is unknown.
    if (ec) return std::nullopt;
    return false;
  }
  KeyFile file(g_key_file_new());
  GError* error = nullptr;
  if (!g_key_file_load_from_file(file.get(), entry_path().c_str(), G_KEY_FILE_NONE, &error)) {
    g_error_free(error);
    return std::nullopt;
  }
  if (!g_key_file_has_group(file.get(), kGroup)) return std::nullopt;
  // An absent or malformed key gives nullopt, which equals neither true nor false. An entry with
  // neither key therefore counts as enabled, and either key alone can switch it off.
  if (boolean_key(file.get(), G_KEY_FILE_DESKTOP_KEY_HIDDEN) == true) return false;
  if (boolean_key(file.get(), "X-GNOME-Autostart-enabled") == false) return false;
  return true;
}

}  // namespace tv
