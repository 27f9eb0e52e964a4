/*
 * Builds a GTK window around a WebKit view and ties both to the host. The constructor sets up the
 * web context, the injected scripts, the view and then the window; nothing is loaded or shown
 * until load() and show() are called. From then on GTK and WebKit call the static handlers, which
 * get the object back from their user data. serve() answers requests for the app's scheme,
 * on_message() carries page messages to the bridge and replies back, and on_decide_policy()
 * chooses which navigations stay in the window. Window state events feed two cached flags that
 * state() reports.
 */
#include "platform/linux/web_window.hpp"

#include "lib/bridge_script.hpp"
#include "lib/identity.hpp"
#include "lib/link_policy.hpp"
#include "lib/logging.hpp"
#include "lib/url.hpp"
#include "platform/linux/tray.hpp"

namespace tv::linux_desktop {

using nlohmann::json;

namespace {

// Keeps the page's timers at their normal pace while the window is hidden. The switch has no
// setter of its own, so it is looked up by identifier in WebKit's feature list; if the library
// does not list it, the settings stay as they were.
void disable_hidden_page_throttling(WebKitSettings* settings) {
  WebKitFeatureList* features = webkit_settings_get_all_features();
  for (gsize i = 0; i < webkit_feature_list_get_length(features); ++i) {
    WebKitFeature* f = webkit_feature_list_get(features, i);
    if (g_strcmp0(webkit_feature_get_identifier(f), "HiddenPageDOMTimerThrottling") == 0) {
      webkit_settings_set_feature_enabled(settings, f, FALSE);
    }
  }
  // The list came with a reference of its own; the features inside it are borrowed and must not be
  // used after this.
  webkit_feature_list_unref(features);
}

void set_icon(GtkWindow* window) {
  const auto png = window_icon_png();
  // The stream borrows the bytes (no destroy function is given), so png has to outlive it.
  GInputStream* stream = g_memory_input_stream_new_from_data(png.data(), static_cast<gssize>(png.size()), nullptr);
  // An image that cannot be decoded gives null, and the window then simply goes without this icon.
  if (GdkPixbuf* pixbuf = gdk_pixbuf_new_from_stream(stream, nullptr, nullptr)) {
    gtk_window_set_icon(window, pixbuf);
    g_object_unref(pixbuf);
  }
  g_object_unref(stream);
}

}  // namespace

// The order matters: the scheme and the scripts have to be in place before the view can load a
// page, and the view takes its context and content manager only at construction. The handlers
// receive `this`, so the object must stay at the same address for as long as the widgets live.
WebWindow::WebWindow(const AssetServer& assets, WebWindowOptions options, WebWindowCallbacks callbacks)
    : assets_(assets), options_(std::move(options)), callbacks_(std::move(callbacks)) {
  // Website data and cache each go into a "webview" subfolder, apart from whatever else the host
  // keeps in the two folders.
  WebKitWebsiteDataManager* data =
      webkit_website_data_manager_new("base-data-directory", (options_.data_dir / "webview").c_str(),
                                      "base-cache-directory", (options_.cache_dir / "webview").c_str(), nullptr);
  context_ = webkit_web_context_new_with_website_data_manager(data);
  g_object_unref(data);

  webkit_web_context_register_uri_scheme(context_, std::string(identity::kScheme).c_str(), &WebWindow::serve, this,
                                         nullptr);
  // A custom scheme has no standing of its own in WebKit. Secure makes its pages count as a secure
  // context, which some web APIs require; CORS-enabled lets cross-origin requests to it follow the
  // CORS rules instead of being refused outright.
  WebKitSecurityManager* security = webkit_web_context_get_security_manager(context_);
  webkit_security_manager_register_uri_scheme_as_secure(security, std::string(identity::kScheme).c_str());
  webkit_security_manager_register_uri_scheme_as_cors_enabled(security, std::string(identity::kScheme).c_str());

  if (!options_.locale.empty()) {
    // The page's language follows the system's, as __TUNEVARA_OS__.locale says.
    const gchar* languages[] = {options_.locale.c_str(), nullptr};
    webkit_web_context_set_preferred_languages(context_, languages);
  }
  if (options_.automation) {
    webkit_web_context_set_automation_allowed(context_, TRUE);
    g_signal_connect(context_, "automation-started", G_CALLBACK(&WebWindow::on_automation_started), this);
  }

  WebKitUserContentManager* content = webkit_user_content_manager_new();
  // Adds a script that runs in the top frame only, before any script of the page. A null world
  // means the page's own main world; a name gives an isolated world that shares the DOM but not
  // the JavaScript globals.
  const auto add_script = [&](const std::string& source, const char* world) {
    WebKitUserScript* script =
        world ? webkit_user_script_new_for_world(source.c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                                                 WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, world, nullptr, nullptr)
              : webkit_user_script_new(source.c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                                       WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr);
    webkit_user_content_manager_add_script(content, script);
    webkit_user_script_unref(script);
  };
  // The facts script may end without a semicolon: a parenthesis on the next line would call it.
  add_script(options_.os_script + ";\n" + bridge_script::main_world(), nullptr);
  // The relay and the message handler below share one isolated world. Page scripts in the main
  // world therefore do not see the handler itself and have to go through the relay, which is built
  // with the allowed origins.
  add_script(bridge_script::relay(options_.allowed_origins), bridge_script::kWorld);
  webkit_user_content_manager_register_script_message_handler_with_reply(content, bridge_script::kHandler,
                                                                         bridge_script::kWorld);
  // The signal's detail after "::" is the handler's name, so on_message() runs for this handler
  // alone.
  g_signal_connect(content, (std::string("script-message-with-reply-received::") + bridge_script::kHandler).c_str(),
                   G_CALLBACK(&WebWindow::on_message), this);

  WebKitSettings* settings = webkit_settings_new();
  // The inspector is available in test runs and development builds only.
  webkit_settings_set_enable_developer_extras(settings, options_.automation || build::kDevServer);
  // Test runs: the page's console lines reach the host's standard output.
  webkit_settings_set_enable_write_console_messages_to_stdout(settings, options_.automation);
  webkit_settings_set_javascript_can_access_clipboard(settings, TRUE);
  // Sound may start without a click. The autoplay policy given to the view below says the same for
  // the site's media, so change the two together.
  webkit_settings_set_media_playback_requires_user_gesture(settings, FALSE);
  // Without the page cache a page left behind is not kept suspended; going back loads it anew,
  // with the document-start scripts run again.
  webkit_settings_set_enable_page_cache(settings, FALSE);
  disable_hidden_page_throttling(settings);

  WebKitWebsitePolicies* policies =
      webkit_website_policies_new_with_policies("autoplay", WEBKIT_AUTOPLAY_ALLOW, nullptr);
  // Built with g_object_new because several of these properties can be set only at construction.
  // The view takes its own references, so the local ones are dropped right after.
  view_ = WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", context_, "user-content-manager", content,
                                       "settings", settings, "website-policies", policies,
                                       "is-controlled-by-automation", options_.automation ? TRUE : FALSE, nullptr));
  g_object_unref(policies);
  g_object_unref(settings);
  g_object_unref(content);

  g_signal_connect(view_, "decide-policy", G_CALLBACK(&WebWindow::on_decide_policy), this);
  g_signal_connect(view_, "permission-request", G_CALLBACK(&WebWindow::on_permission_request), this);
  g_signal_connect(view_, "load-changed", G_CALLBACK(&WebWindow::on_load_changed), this);

  window_ = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_window_set_title(GTK_WINDOW(window_), std::string(identity::kProductName).c_str());
  gtk_window_set_default_size(GTK_WINDOW(window_), identity::kWindowWidth, identity::kWindowHeight);
  GdkGeometry geometry{};
  geometry.min_width = identity::kWindowMinWidth;
  geometry.min_height = identity::kWindowMinHeight;
  // The minimum binds the user's resizing; apply_state() applies the same two limits to a
  // remembered size.
  gtk_window_set_geometry_hints(GTK_WINDOW(window_), nullptr, &geometry, GDK_HINT_MIN_SIZE);
  gtk_window_set_position(GTK_WINDOW(window_), GTK_WIN_POS_CENTER);
  gtk_window_set_resizable(GTK_WINDOW(window_), TRUE);
  gtk_window_set_decorated(GTK_WINDOW(window_), TRUE);
  gtk_window_set_focus_on_map(GTK_WINDOW(window_), TRUE);
  set_icon(GTK_WINDOW(window_));
  // The container takes over the view's floating reference, so the view lives and dies with the
  // window and needs no unref in the destructor.
  gtk_container_add(GTK_CONTAINER(window_), GTK_WIDGET(view_));
  gtk_widget_show(GTK_WIDGET(view_));  // the window itself stays hidden
  g_signal_connect(window_, "delete-event", G_CALLBACK(&WebWindow::on_delete), this);
  g_signal_connect(window_, "window-state-event", G_CALLBACK(&WebWindow::on_window_state), this);
}

// The window goes first and takes the view with it, as the view still uses the context; then the
// constructor's reference to the context is dropped.
WebWindow::~WebWindow() {
  if (window_) gtk_widget_destroy(window_);
  if (context_) g_object_unref(context_);
}

void WebWindow::load() {
  webkit_web_view_load_uri(view_, options_.start_url.c_str());
}

// Gives the origin of the address the view holds at the moment of the call, or an empty string
// when it has none yet.
std::string WebWindow::page_origin() const {
  const gchar* uri = webkit_web_view_get_uri(view_);
  return uri ? origin_of(uri) : std::string();
}

// Answers a request for the app's scheme from the embedded assets. Only the host "localhost" is
// looked up; another host, an address that does not parse and an unknown path all end in the same
// 404 with a plain text body. The security headers go on both outcomes.
void WebWindow::serve(WebKitURISchemeRequest* request, gpointer self_ptr) {
  auto* self = static_cast<WebWindow*>(self_ptr);
  const gchar* uri = webkit_uri_scheme_request_get_uri(request);
  const auto url = parse_url(uri ? uri : "");
  std::optional<ServedAsset> asset;
  if (url && url->host == "localhost") asset = self->assets_.serve(url->path);

  SoupMessageHeaders* headers = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
  soup_message_headers_append(headers, "Content-Security-Policy", self->options_.csp.c_str());
  soup_message_headers_append(headers, "X-Content-Type-Options", "nosniff");
  soup_message_headers_append(headers, "Cache-Control", "no-cache");

  const std::string content_type = asset ? asset->content_type : std::string("text/plain");
  soup_message_headers_append(headers, "Content-Type", content_type.c_str());
  std::string body = asset ? std::move(asset->body) : std::string("Not found");
  const auto size = static_cast<gint64>(body.size());
  // The response may be read after this function has returned, so the bytes are a copy owned by
  // GBytes and not a view into the local string.
  GBytes* bytes = g_bytes_new_take(g_memdup2(body.data(), body.size()), body.size());
  GInputStream* stream = g_memory_input_stream_new_from_bytes(bytes);
  WebKitURISchemeResponse* response = webkit_uri_scheme_response_new(stream, size);
  webkit_uri_scheme_response_set_status(response, asset ? 200 : 404, asset ? "OK" : "Not Found");
  webkit_uri_scheme_response_set_content_type(response, content_type.c_str());
  webkit_uri_scheme_response_set_http_headers(response, headers);  // takes ownership
  webkit_uri_scheme_request_finish_with_response(request, response);
  // The request holds what it needs by now, so the local references can go. The headers are not
  // among them: the response owns those.
  g_object_unref(response);
  g_object_unref(stream);
  g_bytes_unref(bytes);
}

// Hands a page message to the bridge and sends back one JSON string, either at once or later. A
// value that is not a string goes on as an empty message, so the bridge decides how to answer it.
gboolean WebWindow::on_message(WebKitUserContentManager*, JSCValue* value, WebKitScriptMessageReply* reply,
                               gpointer self_ptr) {
  auto* self = static_cast<WebWindow*>(self_ptr);
  gchar* text = jsc_value_is_string(value) ? jsc_value_to_string(value) : nullptr;
  const std::string message = text ? text : "";
  g_free(text);
  JSCContext* js = jsc_value_get_context(value);
  // The answer may come after this handler has returned, so the context and the reply are kept
  // alive by references that the lambda gives back at its end. It must therefore run once per
  // message: until it does, both references stay held.
  g_object_ref(js);
  webkit_script_message_reply_ref(reply);
  Reply answer([reply, js](bool ok, const json& v) {
    std::string payload;
    if (ok) {
      // The replace handler turns invalid UTF-8 into the replacement character; the default one
      // would throw while the reply is being written.
      payload = bridge_script::reply_json(true, v.dump(-1, ' ', false, json::error_handler_t::replace));
    } else {
      // The page is given an error as text: a string is passed on as it is, and any other value
      // becomes the general message.
      const std::string error = v.is_string() ? v.get<std::string>() : "La commande n'a pas répondu";
      payload = bridge_script::reply_json(false, json(error).dump(-1, ' ', false, json::error_handler_t::replace));
    }
    JSCValue* result = jsc_value_new_string(js, payload.c_str());
    webkit_script_message_reply_return_value(reply, result);
    g_object_unref(result);
    webkit_script_message_reply_unref(reply);
    g_object_unref(js);
  });
  // The caller's origin is taken now, so a navigation that happens before the answer does not
  // change whom the bridge judged.
  const CallContext ctx{self->label(), self->page_origin()};
  if (self->callbacks_.bridge) {
    self->callbacks_.bridge->dispatch_message(message, ctx, std::move(answer));
  } else {
    answer.reject("Pont indisponible");
  }
  // TRUE tells WebKit that the reply is taken care of, even if it has not been sent yet.
  return TRUE;
}

// Decides whether an address may load inside the window. For example, about:blank passes anywhere
// but about:srcdoc only in a frame; blob: and data: pass only in a frame; an https page of another
// host passes only in a frame, and only when that host is exactly turnstile_host.
bool WebWindow::navigation_allowed(const std::string& uri, bool main_frame) const {
  const auto url = parse_url(uri);
  // These prefixes are tested before the parse result, so they are decided by their text whether
  // or not parse_url() accepts them.
  if (uri.rfind("about:", 0) == 0) return !main_frame || uri == "about:blank";
  if (uri.rfind("blob:", 0) == 0 || uri.rfind("data:", 0) == 0) return !main_frame;
  if (!url) return false;
  if (url->origin() == identity::kLocalOrigin || url->origin() == options_.app_origin) return true;
  // The challenge widget lives in a frame of its own host.
  return !main_frame && url->scheme == "https" && url->host == options_.turnstile_host;
}

// Settles navigations and new windows itself and leaves other decisions, such as those on
// responses, to WebKit. A new-window request is never opened as such: it counts as a main-frame
// user link, so an https link with a blank target goes to open_external and is then ignored here.
gboolean WebWindow::on_decide_policy(WebKitWebView*, WebKitPolicyDecision* decision, WebKitPolicyDecisionType type,
                                     gpointer self_ptr) {
  auto* self = static_cast<WebWindow*>(self_ptr);
  if (type != WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION && type != WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION) {
    return FALSE;
  }
  auto* nav = WEBKIT_NAVIGATION_POLICY_DECISION(decision);
  WebKitNavigationAction* action = webkit_navigation_policy_decision_get_navigation_action(nav);
  WebKitURIRequest* request = webkit_navigation_action_get_request(action);
  const std::string uri = webkit_uri_request_get_uri(request);
  const bool main_frame = type == WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION ||
                          webkit_navigation_action_get_frame_name(action) == nullptr;
  if (type == WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION && self->navigation_allowed(uri, main_frame)) {
    webkit_policy_decision_use(decision);
    return TRUE;
  }
  // A link to the outside world opens in the default browser, never in the app's window.
  const bool user_link =
      webkit_navigation_action_is_user_gesture(action) || type == WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION;
  // Only web and mail addresses are handed out; other schemes are refused, even after a click.
  const auto url = parse_url(uri);
  const bool external = (url && (url->scheme == "https" || url->scheme == "http")) || uri.rfind("mailto:", 0) == 0;
  if (main_frame && user_link && external && self->callbacks_.open_external) self->callbacks_.open_external(uri);
  // The scheme only: a tel: or geo: link carries a phone number or a place.
  if (!external || !main_frame || !user_link) logging::warn("Refused navigation ({})", refused_link_label(uri));
  webkit_policy_decision_ignore(decision);
  return TRUE;
}

gboolean WebWindow::on_permission_request(WebKitWebView*, WebKitPermissionRequest* request, gpointer self_ptr) {
  auto* self = static_cast<WebWindow*>(self_ptr);
  if (!WEBKIT_IS_GEOLOCATION_PERMISSION_REQUEST(request)) return FALSE;  // WebKit's default: refused
  // Field mode sorts prospects by distance where the desktop offers a location;
  // only the app's own pages may ask.
  if (geolocation_allowed(self->page_origin(), self->options_.app_origin)) {
    webkit_permission_request_allow(request);
  } else {
    logging::warn("Refused location request from another origin");
    webkit_permission_request_deny(request);
  }
  return TRUE;
}

// Committed is the point where the new page replaces the old one, so the callback does not fire
// for a navigation that fails before that.
void WebWindow::on_load_changed(WebKitWebView*, WebKitLoadEvent event, gpointer self_ptr) {
  auto* self = static_cast<WebWindow*>(self_ptr);
  if (event == WEBKIT_LOAD_COMMITTED && self->callbacks_.on_page_started) self->callbacks_.on_page_started();
}

// Describes the app to the test driver and answers its request for a view with the existing one,
// so tests drive the real window. That view has to be marked as controlled by automation, which
// the constructor does under the same option.
void WebWindow::on_automation_started(WebKitWebContext*, WebKitAutomationSession* session, gpointer self_ptr) {
  WebKitApplicationInfo* info = webkit_application_info_new();
  webkit_application_info_set_name(info, std::string(identity::kProductName).c_str());
  webkit_application_info_set_version(info, build::kVersionMajor, build::kVersionMinor, build::kVersionPatch);
  webkit_automation_session_set_application_info(session, info);
  webkit_application_info_unref(info);
  g_signal_connect(session, "create-web-view",
                   G_CALLBACK(+[](WebKitAutomationSession*, gpointer user) -> WebKitWebView* {
                     return static_cast<WebWindow*>(user)->view_;
                   }),
                   self_ptr);
}

// TRUE stops GTK's default handler, which would destroy the window and leave window_ and view_
// dangling.
gboolean WebWindow::on_delete(GtkWidget*, GdkEvent*, gpointer self_ptr) {
  auto* self = static_cast<WebWindow*>(self_ptr);
  if (self->callbacks_.on_close_requested) {
    self->callbacks_.on_close_requested(*self);
  } else {
    self->hide();
  }
  return TRUE;  // the window is never destroyed by a close request
}

// Keeps the flags in step with what the window manager really did, including changes made by the
// user. A call to maximize() alone does not alter them; they follow when the event arrives.
gboolean WebWindow::on_window_state(GtkWidget*, GdkEventWindowState* event, gpointer self_ptr) {
  auto* self = static_cast<WebWindow*>(self_ptr);
  self->maximized_ = (event->new_window_state & GDK_WINDOW_STATE_MAXIMIZED) != 0;
  self->fullscreen_ = (event->new_window_state & GDK_WINDOW_STATE_FULLSCREEN) != 0;
  return FALSE;
}

bool WebWindow::show() {
  gtk_widget_show(window_);
  return true;
}
bool WebWindow::hide() {
  gtk_widget_hide(window_);
  return true;
}
bool WebWindow::set_focus() {
  gtk_window_present(GTK_WINDOW(window_));
  return true;
}
std::optional<bool> WebWindow::is_visible() {
  return gtk_widget_get_visible(window_) != FALSE;
}
bool WebWindow::set_skip_taskbar(bool skip) {
  gtk_window_set_skip_taskbar_hint(GTK_WINDOW(window_), skip);
  return true;
}
bool WebWindow::minimize() {
  gtk_window_iconify(GTK_WINDOW(window_));
  return true;
}
bool WebWindow::maximize() {
  gtk_window_maximize(GTK_WINDOW(window_));
  return true;
}
bool WebWindow::unmaximize() {
  gtk_window_unmaximize(GTK_WINDOW(window_));
  return true;
}
// Hands the move over to the window manager as if button 1 were held at the pointer's position,
// which has to be in root coordinates. Returns false when the display has no pointer to follow.
bool WebWindow::start_dragging() {
  GdkDisplay* display = gtk_widget_get_display(window_);
  GdkSeat* seat = display ? gdk_display_get_default_seat(display) : nullptr;
  GdkDevice* pointer = seat ? gdk_seat_get_pointer(seat) : nullptr;
  if (!pointer) return false;
  gint x = 0, y = 0;
  gdk_device_get_position(pointer, nullptr, &x, &y);
  gtk_window_begin_move_drag(GTK_WINDOW(window_), 1, x, y, GDK_CURRENT_TIME);
  return true;
}
// Takes the same route as the title bar's close button, so the callback decides what closing
// means; without a callback the window stays as it is.
bool WebWindow::close() {
  if (callbacks_.on_close_requested) callbacks_.on_close_requested(*this);
  return true;
}

// Size and position come from the calls that pair with resize and move in apply_state(), so a
// saved state can be put back with the same numbers.
WindowState WebWindow::state() {
  WindowState s;
  gtk_window_get_size(GTK_WINDOW(window_), &s.width, &s.height);
  gtk_window_get_position(GTK_WINDOW(window_), &s.x, &s.y);
  s.maximized = maximized_;
  s.fullscreen = fullscreen_;
  s.visible = gtk_widget_get_visible(window_) != FALSE;
  s.decorated = gtk_window_get_decorated(GTK_WINDOW(window_)) != FALSE;
  return s;
}

// Restores a placement, except for visibility, which stays with the caller. Maximized and
// fullscreen are only switched on, never off.
void WebWindow::apply_state(const WindowState& s) {
  // A remembered size can be too small: the default WindowState has width 0, which becomes
  // kWindowMinWidth.
  gtk_window_resize(GTK_WINDOW(window_), std::max(s.width, identity::kWindowMinWidth),
                    std::max(s.height, identity::kWindowMinHeight));
  gtk_window_move(GTK_WINDOW(window_), s.x, s.y);
  gtk_window_set_decorated(GTK_WINDOW(window_), s.decorated);
  // Comes after the resize and move, so the normal size is already set for when the window is
  // unmaximized.
  if (s.maximized) gtk_window_maximize(GTK_WINDOW(window_));
  if (s.fullscreen) gtk_window_fullscreen(GTK_WINDOW(window_));
}

// GTK 3 reports whole factors only, so the result is 1, 2 and so on.
double WebWindow::scale_factor() {
  return gtk_widget_get_scale_factor(window_);
}

// The null world name selects the page's main world, and -1 means the script ends at its
// terminating null. No callback is passed, so the result and any script error are dropped.
void WebWindow::eval(const std::string& script) {
  webkit_web_view_evaluate_javascript(view_, script.c_str(), -1, nullptr, nullptr, nullptr, nullptr, nullptr);
}

}  // namespace tv::linux_desktop
