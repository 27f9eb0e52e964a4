/*
 * Connects the host to the desktop. The constructor resolves the executable's own path once, and
 * autostart and the self-update check both work from that stored path. post() and set_timeout()
 * run closures on GLib's default main context, with timers_ pairing the platform's timer ids with
 * GLib source ids. Monitors and the tray answer empty or false until gtk_ready() has been called.
 * request_exit() and restart() store the outcome before they try to leave the GTK loop.
 */
#include "platform/linux/linux_platform.hpp"

#include <libnotify/notify.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <thread>

#include "lib/identity.hpp"
#include "lib/json_file.hpp"
#include "lib/logging.hpp"
#include "platform/linux/gst_audio_output.hpp"
#include "platform/linux/os_release.hpp"
#include "platform/linux/tray.hpp"
#include "platform/linux/web_window.hpp"

namespace tv::linux_desktop {

namespace fs = std::filesystem;

namespace {
fs::path self_executable() {
  std::error_code ec;
  auto p = fs::read_symlink("/proc/self/exe", ec);
  return ec ? fs::path("tunevara") : p;
}
// True when dpkg lists `file` among the files of the installed package.
bool installed_by_dpkg(const fs::path& file) {
  const auto list = read_text(fs::path("/var/lib/dpkg/info") / (std::string(identity::kDebianPackage) + ".list"));
  if (!list) return false;
  const std::string needle = file.string();
  std::size_t at = 0;
  // Only a whole line counts: /usr/bin/tunevara does not match inside /usr/bin/tunevara-helper,
  // because '-' follows it instead of a newline or the end of the list.
  while ((at = list->find(needle, at)) != std::string::npos) {
    const bool starts = at == 0 || (*list)[at - 1] == '\n';
    const std::size_t end = at + needle.size();
    if (starts && (end == list->size() || (*list)[end] == '\n')) return true;
    at = end;
  }
  return false;
}
fs::path state_home() {
  // An empty or relative value is ignored, so logs never depend on the current directory.
  if (const char* s = g_getenv("XDG_STATE_HOME"); s && *s && g_path_is_absolute(s)) return s;
  return fs::path(g_get_home_dir()) / ".local" / "state";
}
}  // namespace

LinuxPlatform::LinuxPlatform() : executable_(self_executable()), os_facts_(detect_os_facts()) {
  autostart_ = std::make_unique<XdgAutostart>(g_get_user_config_dir(), executable_);
  // TUNEVARA_WEB_AUDIO=1 leaves sound to the page's Web Audio engine (side-by-side measurements).
  const char* web_audio = std::getenv("TUNEVARA_WEB_AUDIO");
  // With the variable at exactly "1", audio_ stays null and audio_output() returns null; unset or
  // "0" still creates the output.
  if (!web_audio || std::string(web_audio) != "1") audio_ = GstAudioOutput::create();
}

AudioOutput* LinuxPlatform::audio_output() {
  return audio_.get();
}

// Defaulted here, where Tray and GstAudioOutput are complete types; the header only
// forward-declares them, and unique_ptr needs the full type to delete.
LinuxPlatform::~LinuxPlatform() = default;

bool LinuxPlatform::self_update_allowed() {
  // A binary that dpkg lists is refused even when the user could replace it.
  return user_can_replace(executable_) && !installed_by_dpkg(executable_);
}

std::optional<fs::path> LinuxPlatform::roaming_dir() {
  const char* dir = g_get_user_config_dir();
  if (!dir || !*dir) return std::nullopt;
  return fs::path(dir);
}
fs::path LinuxPlatform::data_dir() {
  return fs::path(g_get_user_data_dir()) / identity::kIdentifier;
}
fs::path LinuxPlatform::config_dir() {
  return fs::path(g_get_user_config_dir()) / identity::kIdentifier;
}
fs::path LinuxPlatform::log_dir() {
  return state_home() / identity::kIdentifier / "logs";
}
std::optional<fs::path> LinuxPlatform::user_files_dir() {
  // XDG user folders (user-dirs.dirs); one equal to the home folder means "not set".
  for (const auto which : {G_USER_DIRECTORY_DOWNLOAD, G_USER_DIRECTORY_DOCUMENTS}) {
    const char* dir = g_get_user_special_dir(which);
    // Downloads is tried before Documents. If both are unset or equal the home folder, the home
    // folder itself is returned below.
    if (dir && *dir && g_path_is_absolute(dir) && fs::path(dir) != fs::path(g_get_home_dir())) return fs::path(dir);
  }
  const char* home = g_get_home_dir();
  if (home && *home) return fs::path(home);
  return std::nullopt;
}
fs::path LinuxPlatform::cache_dir() {
  return fs::path(g_get_user_cache_dir()) / identity::kIdentifier;
}

void LinuxPlatform::post(std::function<void()> fn) {
  auto* heap = new std::function<void()>(std::move(fn));
  // A caller that already owns the default context, such as a main-loop callback, has fn run
  // before post() returns; from other threads it is queued for the loop. The destroy callback
  // frees the heap copy in both cases.
  g_main_context_invoke_full(
      nullptr, G_PRIORITY_DEFAULT,
      [](gpointer data) -> gboolean {
        (*static_cast<std::function<void()>*>(data))();
        return G_SOURCE_REMOVE;
      },
      heap, [](gpointer data) { delete static_cast<std::function<void()>*>(data); });
}

TimerId LinuxPlatform::set_timeout(std::chrono::milliseconds delay, std::function<void()> fn) {
  const TimerId id = next_timer_++;
  struct Job {
    LinuxPlatform* self;
    TimerId id;
    std::function<void()> fn;
  };
  auto* job = new Job{this, id, std::move(fn)};
  const guint source = g_timeout_add_full(
      G_PRIORITY_DEFAULT, static_cast<guint>(delay.count()),
      [](gpointer data) -> gboolean {
        auto* j = static_cast<Job*>(data);
        // Forget the id before running fn: if fn clears its own timer, clear_timeout() then finds
        // nothing and leaves the source being dispatched alone.
        j->self->timers_.erase(j->id);
        j->fn();
        return G_SOURCE_REMOVE;
      },
      job, [](gpointer data) { delete static_cast<Job*>(data); });
  // timers_ has no lock, so setting, clearing and firing must all happen on the main-loop thread;
  // there the callback cannot run before this entry exists.
  timers_[id] = source;
  return id;
}

void LinuxPlatform::clear_timeout(TimerId id) {
  const auto it = timers_.find(id);
  if (it == timers_.end()) return;
  // Removing the source also runs its destroy callback, which deletes the Job without calling fn.
  // An id that has fired or was never issued returns above.
  g_source_remove(it->second);
  timers_.erase(it);
}

Window* LinuxPlatform::window(const std::string& label) {
  if (window_ && window_->label() == label) return window_;
  return nullptr;
}

std::vector<Monitor> LinuxPlatform::monitors() {
  std::vector<Monitor> out;
  GdkDisplay* display = gtk_ready_ ? gdk_display_get_default() : nullptr;
  if (!display) return out;
  for (int i = 0; i < gdk_display_get_n_monitors(display); ++i) {
    GdkMonitor* monitor = gdk_display_get_monitor(display, i);
    if (!monitor) continue;
    GdkRectangle area{};
    gdk_monitor_get_workarea(monitor, &area);
    // Monitors without a usable work area are left out, so the list can be shorter than GDK's
    // count.
    if (area.width <= 0 || area.height <= 0) continue;
    out.push_back({area.x, area.y, area.width, area.height, gdk_monitor_is_primary(monitor) != FALSE});
  }
  return out;
}

bool LinuxPlatform::create_tray(const std::vector<TrayItem>& menu, TrayHandlers handlers) {
  if (!gtk_ready_) return false;
  tray_ = std::make_unique<Tray>();
  return tray_->create(menu, std::move(handlers), data_dir() / "icons");
}

bool LinuxPlatform::tray_shown() {
  return tray_ && tray_->shown();
}

bool LinuxPlatform::notifications_available() {
  // Initialisation is tried once per process, and a failure is remembered: later calls return
  // false without trying again.
  static const bool ok = notify_is_initted() || notify_init(std::string(identity::kProductName).c_str());
  return ok;
}

void LinuxPlatform::notify(const std::string& title, const std::string& body) {
  if (!notifications_available()) return;
  // The D-Bus round trip of libnotify blocks: keep it off the main loop.
  std::thread([title, body] {
    // The thread works on its own copies of the strings, since it may outlive the caller's
    // references.
    NotifyNotification* n = notify_notification_new(title.c_str(), body.c_str(), nullptr);
    notify_notification_set_app_name(n, std::string(identity::kProductName).c_str());
    GError* error = nullptr;
    if (!notify_notification_show(n, &error)) {
      logging::warn("Notification failed: {}", error ? error->message : "unknown");
      if (error) g_error_free(error);
    }
    g_object_unref(n);
  }).detach();
}

bool LinuxPlatform::open_url(const std::string& url) {
  GError* error = nullptr;
  const gboolean ok = g_app_info_launch_default_for_uri(url.c_str(), nullptr, &error);
  if (!ok) {
    logging::warn("Could not open {}: {}", url, error ? error->message : "unknown");
    if (error) g_error_free(error);
  }
  return ok;
}

bool LinuxPlatform::request_exit(int code) {
  exit_code_ = code;
  // Without a running GTK loop there is nothing to quit: false tells the caller to end by itself,
  // with the code already stored.
  if (gtk_main_level() == 0) return false;
  gtk_main_quit();
  return true;
}

bool LinuxPlatform::restart() {
  // Stays set even when request_exit() returns false, so restart_requested() reports the wish
  // either way.
  restart_ = true;
  return request_exit(0);
}

}  // namespace tv::linux_desktop
