#pragma once
// The notification-area icon: AppIndicator (StatusNotifierItem) with its menu.
#include <filesystem>
#include <string>
#include <vector>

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

 private:
  TrayHandlers handlers_;
  AppIndicator* indicator_ = nullptr;
  std::vector<std::string> ids_;
};

// The application icon (PNG bytes) compiled into the executable.
std::string_view window_icon_png();

}  // namespace tv::linux_desktop
