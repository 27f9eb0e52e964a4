#pragma once
// Keeps the screen saver away through the desktop's org.freedesktop.ScreenSaver
// interface on the session bus. An inhibition belongs to our bus connection, so the
// desktop drops it by itself if the process ends without releasing it.
#include <gio/gio.h>

#include <cstdint>
#include <optional>

namespace tv::linux_desktop {

class ScreenInhibitor {
 public:
  ScreenInhibitor() = default;
  ScreenInhibitor(const ScreenInhibitor&) = delete;
  ScreenInhibitor& operator=(const ScreenInhibitor&) = delete;
  ~ScreenInhibitor();

  // Asks for (on) or releases (off) the inhibition; false when no session bus answers.
  bool set(bool on);

 private:
  static void on_inhibited(GObject* source, GAsyncResult* result, gpointer self);
  void release();

  GDBusConnection* bus_ = nullptr;
  bool wanted_ = false;
  bool pending_ = false;
  std::optional<std::uint32_t> cookie_;
};

}  // namespace tv::linux_desktop
