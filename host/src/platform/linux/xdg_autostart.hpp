#pragma once
// Start at login on XDG desktops: ~/.config/autostart/com.tunevara.desktop.desktop
// with Exec=<executable> --autostart, read and written with GLib's GKeyFile.
// Disabled = absent, Hidden=true or X-GNOME-Autostart-enabled=false. Switching it
// off keeps the entry with Hidden=true, so the owner's "no" stays readable.
#include <filesystem>
#include <optional>
#include <string>

#include "platform/platform.hpp"

namespace tv {

class XdgAutostart : public Autostart {
 public:
  XdgAutostart(std::filesystem::path config_home, std::filesystem::path executable);
  bool enable() override;
  bool disable() override;
  std::optional<bool> is_enabled() override;
  std::optional<bool> recorded_choice() override;
  std::filesystem::path entry_path() const;
  std::string entry_text(bool enabled = true) const;

 private:
  std::filesystem::path config_home_;
  std::filesystem::path executable_;
};

// Quotes an argument for a desktop entry's Exec key (before the key file's own escaping).
std::string desktop_exec_quote(const std::string& arg);

}  // namespace tv
