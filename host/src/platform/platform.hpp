#pragma once
// The one interface between the host's rules (src/lib) and the desktop it runs
// on. The Linux backend (GTK3, WebKitGTK, AppIndicator, libnotify, XDG) lives
// in platform/linux; the unit tests use a fake.
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace tv {

// Placement of a window, as remembered in .window-state.json.
struct WindowState {
  int width = 0;
  int height = 0;
  int x = 0;
  int y = 0;
  bool maximized = false;
  bool visible = false;
  bool decorated = true;
  bool fullscreen = false;
};

class Window {
 public:
  virtual ~Window() = default;
  virtual std::string label() const = 0;
  virtual bool show() = 0;
  virtual bool hide() = 0;
  virtual bool set_focus() = 0;
  virtual std::optional<bool> is_visible() = 0;
  virtual bool set_skip_taskbar(bool skip) = 0;
  virtual bool minimize() = 0;
  virtual bool maximize() = 0;
  virtual bool unmaximize() = 0;
  virtual bool start_dragging() = 0;
  virtual bool close() = 0;  // a close request: the host's rule turns it into hide
  virtual WindowState state() = 0;
  virtual void apply_state(const WindowState& state) = 0;
  virtual double scale_factor() = 0;
  // Runs a script in the page's main world (event delivery, replies).
  virtual void eval(const std::string& script) = 0;
};

class Autostart {
 public:
  virtual ~Autostart() = default;
  virtual bool enable() = 0;
  virtual bool disable() = 0;
  // nullopt when the registration cannot be read.
  virtual std::optional<bool> is_enabled() = 0;
};

struct OsFacts {
  std::string platform;  // "linux"
  std::string version;   // e.g. "12"
  std::string locale;    // BCP 47, e.g. "fr-FR"
};

struct TrayItem {
  std::string id;  // empty for a separator
  std::string label;
};

struct TrayHandlers {
  std::function<void(const std::string& id)> on_menu;
  std::function<void()> on_primary_click;  // primary click released (or its platform stand-in)
};

using TimerId = std::uint64_t;

class Platform {
 public:
  virtual ~Platform() = default;

  // Folders. roaming_dir is nullopt when the system gives none.
  virtual std::optional<std::filesystem::path> roaming_dir() = 0;
  virtual std::filesystem::path data_dir() = 0;
  virtual std::filesystem::path config_dir() = 0;
  virtual std::filesystem::path log_dir() = 0;
  virtual std::filesystem::path executable_path() = 0;
  // Where files the user keeps (a certificate) are saved: the downloads folder,
  // else the documents folder. nullopt when the system names none.
  virtual std::optional<std::filesystem::path> user_files_dir() { return std::nullopt; }

  // Clock.
  virtual std::chrono::system_clock::time_point now() = 0;

  // Main loop. post() may be called from any thread.
  virtual void post(std::function<void()> fn) = 0;
  virtual TimerId set_timeout(std::chrono::milliseconds delay, std::function<void()> fn) = 0;
  virtual void clear_timeout(TimerId id) = 0;

  // Windows and tray.
  virtual Window* window(const std::string& label) = 0;
  virtual bool create_tray(const std::vector<TrayItem>& menu, TrayHandlers handlers) = 0;

  virtual Autostart& autostart() = 0;
  // Shows a desktop notification without blocking the main loop.
  virtual void notify(const std::string& title, const std::string& body) = 0;
  virtual bool notifications_available() = 0;
  virtual bool open_url(const std::string& url) = 0;
  virtual OsFacts os_facts() = 0;

  // Process. request_exit returns false when the orderly exit cannot be asked for.
  virtual bool request_exit(int code) = 0;
  virtual bool restart() = 0;
};

}  // namespace tv
