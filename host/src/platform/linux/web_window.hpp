/*
 * Declares the window together with the options and callbacks it is built from. Both structs are
 * moved in at construction, so they must be complete by then. The object is then driven in two
 * ways: the host calls the Window methods and load(), while GTK and WebKit call the private static
 * handlers with the object as user data.
 */
#pragma once
// The window "main": a GtkWindow holding a WebKitWebView that shows the
// embedded front end from the tunevara:// scheme and carries the bridge.
#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <functional>
#include <string>

#include "lib/assets.hpp"
#include "lib/bridge.hpp"
#include "platform/platform.hpp"

namespace tv::linux_desktop {

// Read partly in the constructor and partly on later requests and navigations, always from the
// window's own copy.
struct WebWindowOptions {
  std::filesystem::path data_dir;  // website data (local storage …)
  std::filesystem::path cache_dir;
  // Sent as the Content-Security-Policy header with every answer of serve(), the 404 included.
  std::string csp;
  std::string os_script;  // sets window.__TUNEVARA_OS__
  std::string locale;     // BCP 47, for navigator.language
  // Written into the relay script once, at construction.
  std::vector<std::string> allowed_origins;
  // A bare host name, compared exactly and accepted only over https in a frame.
  std::string turnstile_host;
  bool automation = false;  // WebDriver test runs only
  std::string start_url = "tunevara://localhost/";
  // The origin of the app's own pages (the dev server's in a development build).
  std::string app_origin = "tunevara://localhost";
};

// Each member may be left empty; the window tests for that before using it.
struct WebWindowCallbacks {
  std::function<void(Window&)> on_close_requested;
  std::function<void()> on_page_started;
  // Not owned: it has to outlive the window, as messages are dispatched to it whenever the page
  // sends them.
  const Bridge* bridge = nullptr;
  // The returned value is not used: the navigation inside the window is refused either way.
  std::function<bool(const std::string&)> open_external;
};

class WebWindow : public Window {
 public:
  WebWindow(const AssetServer& assets, WebWindowOptions options, WebWindowCallbacks callbacks);
  ~WebWindow() override;

  std::string label() const override { return "main"; }
  bool show() override;
  bool hide() override;
  bool set_focus() override;
  std::optional<bool> is_visible() override;
  bool set_skip_taskbar(bool skip) override;
  bool minimize() override;
  bool maximize() override;
  bool unmaximize() override;
  bool start_dragging() override;
  bool close() override;
  WindowState state() override;
  void apply_state(const WindowState& state) override;
  double scale_factor() override;
  void eval(const std::string& script) override;

  void load();
  std::string page_origin() const;

 private:
  static void serve(WebKitURISchemeRequest* request, gpointer self);
  static gboolean on_delete(GtkWidget*, GdkEvent*, gpointer self);
  static gboolean on_message(WebKitUserContentManager*, JSCValue* value, WebKitScriptMessageReply* reply,
                             gpointer self);
  static gboolean on_permission_request(WebKitWebView*, WebKitPermissionRequest* request, gpointer self);
  static gboolean on_decide_policy(WebKitWebView*, WebKitPolicyDecision* decision, WebKitPolicyDecisionType type,
                                   gpointer self);
  static void on_load_changed(WebKitWebView*, WebKitLoadEvent event, gpointer self);
  static void on_automation_started(WebKitWebContext*, WebKitAutomationSession* session, gpointer self);
  static gboolean on_window_state(GtkWidget*, GdkEventWindowState* event, gpointer self);
  bool navigation_allowed(const std::string& uri, bool main_frame) const;

  // Borrowed and read on every request of the app's scheme, so the server must outlive the window.
  const AssetServer& assets_;
  WebWindowOptions options_;
  WebWindowCallbacks callbacks_;
  // Owned here and destroyed in the destructor; a close request does not destroy it.
  GtkWidget* window_ = nullptr;
  // Owned by window_ as its child, so it must not be used once the window is destroyed.
  WebKitWebView* view_ = nullptr;
  WebKitWebContext* context_ = nullptr;
  // Both flags are written by on_window_state() alone and stay false until the first event.
  bool maximized_ = false;
  bool fullscreen_ = false;
};

}  // namespace tv::linux_desktop
