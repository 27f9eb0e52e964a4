/*
 * Turns a wish to keep the screen on into asynchronous Inhibit and UnInhibit calls on the session
 * bus. set() records the wish and sends at most one request at a time; on_inhibited() stores the
 * cookie from the reply, which release() needs to undo it.
 */
#include "platform/linux/screen_inhibitor.hpp"

#include <string>

#include "lib/identity.hpp"
#include "lib/logging.hpp"

namespace tv::linux_desktop {

namespace {
constexpr const char* kService = "org.freedesktop.ScreenSaver";
constexpr const char* kPath = "/org/freedesktop/ScreenSaver";
constexpr const char* kInterface = "org.freedesktop.ScreenSaver";
constexpr int kTimeoutMs = 2000;
}  // namespace

ScreenInhibitor::~ScreenInhibitor() {
  if (!bus_) return;
  if (cookie_) release();
  // UnInhibit is only queued by release(); flushing sends it before the connection reference is
  // dropped.
  g_dbus_connection_flush_sync(bus_, nullptr, nullptr);
  g_object_unref(bus_);
}

bool ScreenInhibitor::set(bool on) {
  wanted_ = on;
  if (!bus_) {
    GError* error = nullptr;
    bus_ = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, &error);
    if (!bus_) {
      logging::warn("Screen saver inhibition unavailable: {}", error ? error->message : "no session bus");
      if (error) g_error_free(error);
      return false;
    }
  }
  // A held cookie or a request under way blocks a second Inhibit, whose extra cookie would replace
  // the first and leave it unreleased. On, off, on before the reply therefore sends one request
  // and keeps it.
  if (on && !cookie_ && !pending_) {
    pending_ = true;
    const std::string app(identity::kProductName);
    g_dbus_connection_call(bus_, kService, kPath, kInterface, "Inhibit",
                           g_variant_new("(ss)", app.c_str(), "Écran du lecteur affiché"), G_VARIANT_TYPE("(u)"),
                           G_DBUS_CALL_FLAGS_NONE, kTimeoutMs, nullptr, &ScreenInhibitor::on_inhibited, this);
  } else if (!on && cookie_) {
    release();
  }
  // True means the bus was reached, not that the desktop agreed; a refusal arrives later and is
  // only logged.
  return true;
}

void ScreenInhibitor::on_inhibited(GObject* source, GAsyncResult* result, gpointer self) {
  auto* inhibitor = static_cast<ScreenInhibitor*>(self);
  inhibitor->pending_ = false;
  GError* error = nullptr;
  GVariant* reply = g_dbus_connection_call_finish(G_DBUS_CONNECTION(source), result, &error);
  if (!reply) {
    logging::warn("Screen saver inhibition refused: {}", error ? error->message : "unknown");
    if (error) g_error_free(error);
    return;
  }
  guint32 cookie = 0;
  g_variant_get(reply, "(u)", &cookie);
  g_variant_unref(reply);
  inhibitor->cookie_ = cookie;
  // Released while the request travelled, or asked again: follow the last wish.
  if (!inhibitor->wanted_) inhibitor->release();
}

void ScreenInhibitor::release() {
  if (!cookie_) return;
  g_dbus_connection_call(bus_, kService, kPath, kInterface, "UnInhibit", g_variant_new("(u)", *cookie_), nullptr,
                         G_DBUS_CALL_FLAGS_NONE, kTimeoutMs, nullptr, nullptr, nullptr);
  // Cleared without waiting for the reply, so a second release does nothing and a new Inhibit can
  // follow at once.
  cookie_.reset();
}

}  // namespace tv::linux_desktop
