#include "platform/linux/tray.hpp"

#include <gtk/gtk.h>
#include <libayatana-appindicator/app-indicator.h>

#include "lib/identity.hpp"
#include "lib/json_file.hpp"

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
  // middle click) "mnemonic-activates" its target item, whereas a menu click
  // activates the item directly: the show item's mnemonic activation therefore
  // stands for the primary click and toggles the window instead.
  if (show_item) {
    app_indicator_set_secondary_activate_target(indicator_, show_item);
    g_signal_connect(show_item, "mnemonic-activate", G_CALLBACK(+[](GtkWidget*, gboolean, gpointer user) -> gboolean {
                       auto* tray_handlers = static_cast<TrayHandlers*>(user);
                       if (tray_handlers->on_primary_click) tray_handlers->on_primary_click();
                       return TRUE;
                     }),
                     &handlers_);
  }
  app_indicator_set_status(indicator_, APP_INDICATOR_STATUS_ACTIVE);
  return true;
}

}  // namespace tv::linux_desktop
