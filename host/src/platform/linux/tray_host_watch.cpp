/*
 * Follows whether a tray host owns its well-known name on the session bus. After start(), GLib
 * reports the current state and then each change through set_present(), which records and logs it.
 */
#include "platform/linux/tray_host_watch.hpp"

#include <gio/gio.h>

#include "lib/logging.hpp"

namespace tv::linux_desktop {

namespace {
constexpr const char* kWatcherName = "org.kde.StatusNotifierWatcher";
}

TrayHostWatch::~TrayHostWatch() {
  // The callbacks carry a raw pointer to this object, so the watch must end with it.
  if (watch_id_) g_bus_unwatch_name(watch_id_);
}

void TrayHostWatch::start() {
  if (watch_id_) return;
  watch_id_ = g_bus_watch_name(
      G_BUS_TYPE_SESSION, kWatcherName, G_BUS_NAME_WATCHER_FLAGS_NONE,
      +[](GDBusConnection*, const gchar*, const gchar*, gpointer self) {
        static_cast<TrayHostWatch*>(self)->set_present(true);
      },
      +[](GDBusConnection*, const gchar*, gpointer self) { static_cast<TrayHostWatch*>(self)->set_present(false); },
      this, nullptr);
}

void TrayHostWatch::set_present(bool present) {
  // Repeated answers are dropped, but the first always passes: an initial "absent" is logged even
  // if present_ is already false.
  if (answered_ && present == present_) return;
  answered_ = true;
  present_ = present;
  if (present) {
    logging::info("Tray: a notification-area host ({}) is on the session bus: closing the window hides it in the tray",
                  kWatcherName);
  } else {
    logging::warn(
        "Tray: no notification-area host ({}) on the session bus, the tray icon cannot be seen: closing the window "
        "minimises it instead (on GNOME, the AppIndicator extension shows the tray)",
        kWatcherName);
  }
}

}  // namespace tv::linux_desktop
