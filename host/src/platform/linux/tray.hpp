#pragma once
// The notification-area icon: AppIndicator (StatusNotifierItem) with its menu.
#include <filesystem>
#include <string>
#include <vector>

#include "platform/linux/tray_host_watch.hpp"
#include "platform/platform.hpp"

typedef struct _AppIndicator AppIndicator;

namespace tv::linux_desktop {

class Tray {
 public:
  Tray() = default;
  ~Tray();
  Tray(const Tray&) = delete;
  Tray& operator=(const Tray&) = delete;
  bool create(const std::vector<TrayItem>& menu, TrayHandlers handlers, const std::filesystem::path& icon_dir);
  // True while the desktop has a host that shows the icon.
  bool shown() const { return host_.present(); }

 private:
  TrayHandlers handlers_;
  AppIndicator* indicator_ = nullptr;
  std::vector<std::string> ids_;
  TrayHostWatch host_;
};

// The application icon (PNG bytes) compiled into the executable.
std::string_view window_icon_png();

}  // namespace tv::linux_desktop
