#include "platform/linux/tray.hpp"

#include <gtk/gtk.h>
#include <libayatana-appindicator/app-indicator.h>

#include <atomic>

#include "lib/identity.hpp"
#include "lib/json_file.hpp"
#include "platform/platform.hpp"

#define TV_STR2(x) #x
#define TV_STR(x) TV_STR2(x)
__asm__(".section .rodata\n.balign 16\n.global tv_icon_png\ntv_icon_png:\n.incbin \"" TV_STR(
    TUNEVARA_ICON_PNG) "\"\n.global tv_icon_png_end\ntv_icon_png_end:\n.previous\n");
extern "C" const char tv_icon_png[];
extern "C" const char tv_icon_png_end[];

namespace tv::linux_desktop {

std::string_view window_icon_png() {
  return {tv_icon_png, static_cast<std::size_t>(tv_icon_png_end - tv_icon_png)};
}

namespace {
struct ItemData {
  Tray* tray;
  TrayHandlers* handlers;
  std::string id;
};

// Set from the bus's worker thread when a secondary activation arrives; read on
// the main thread when the activation reaches the target item.
std::atomic<bool> g_secondary_pending{false};

GDBusMessage* secondary_filter(GDBusConnection*, GDBusMessage* message, gboolean incoming, gpointer) {
  if (incoming && g_dbus_message_get_message_type(message) == G_DBUS_MESSAGE_TYPE_METHOD_CALL) {
    const gchar* member = g_dbus_message_get_member(message);
    if (g_strcmp0(member, "SecondaryActivate") == 0 || g_strcmp0(member, "XAyatanaSecondaryActivate") == 0) {
      g_secondary_pending = true;
    }
  }
  return message;
}
}  // namespace

Tray::~Tray() {
  if (indicator_) {
    app_indicator_set_status(indicator_, APP_INDICATOR_STATUS_PASSIVE);
    g_object_unref(indicator_);
  }
}

bool Tray::create(const std::vector<TrayItem>& menu, TrayHandlers handlers, const std::filesystem::path& icon_dir) {
  handlers_ = std::move(handlers);
  const std::string icon_name = std::string(identity::kIdentifier) + "-tray";
  std::error_code ec;
  std::filesystem::create_directories(icon_dir, ec);
  const auto icon_file = icon_dir / (icon_name + ".png");
  const auto png = window_icon_png();
  write_text_atomic(icon_file, std::string(png));

  indicator_ = app_indicator_new_with_path(std::string(identity::kIdentifier).c_str(), icon_name.c_str(),
                                           APP_INDICATOR_CATEGORY_APPLICATION_STATUS, icon_dir.c_str());
  if (!indicator_) return false;
  app_indicator_set_title(indicator_, std::string(identity::kProductName).c_str());

  GtkWidget* gtk_menu = gtk_menu_new();
  GtkWidget* show_item = nullptr;
  for (const auto& item : menu) {
    GtkWidget* w = item.id.empty() ? gtk_separator_menu_item_new() : gtk_menu_item_new_with_label(item.label.c_str());
    if (!item.id.empty()) {
      auto* data = new ItemData{this, &handlers_, item.id};
      g_signal_connect_data(
          w, "activate", G_CALLBACK(+[](GtkMenuItem*, gpointer user) {
            auto* d = static_cast<ItemData*>(user);
            if (d->id == "show" && g_secondary_pending.exchange(false)) {
              if (d->handlers->on_primary_click) d->handlers->on_primary_click();
              return;
            }
            if (d->handlers->on_menu) d->handlers->on_menu(d->id);
          }),
          data, [](gpointer user, GClosure*) { delete static_cast<ItemData*>(user); }, GConnectFlags(0));
      if (item.id == "show") show_item = w;
    }
    gtk_menu_shell_append(GTK_MENU_SHELL(gtk_menu), w);
  }
  gtk_widget_show_all(gtk_menu);
  app_indicator_set_menu(indicator_, GTK_MENU(gtk_menu));

  // AppIndicator has no primary-click signal. Its secondary activation (the
  // middle click) activates the target item exactly as a menu click does, so a
  // filter on the session bus notes the SecondaryActivate call that comes
  // first, and the show item then toggles the window instead of showing it.
  if (show_item) {
    app_indicator_set_secondary_activate_target(indicator_, show_item);
    if (GDBusConnection* bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, nullptr)) {
      g_dbus_connection_add_filter(bus, &secondary_filter, nullptr, nullptr);
      g_object_unref(bus);
    }
  }
  app_indicator_set_status(indicator_, APP_INDICATOR_STATUS_ACTIVE);
  host_.start();
  return true;
}

}  // namespace tv::linux_desktop
