/*
 * Declares the platform object that the rest of the host reaches through the Platform interface,
 * plus a few calls for the code that runs GTK. That code announces the window with set_window()
 * and GTK with gtk_ready(); before that, window() returns null and create_tray() fails. Once the
 * loop has ended, exit_code() and restart_requested() tell how to finish.
 */
#pragma once
// The Linux backend: GLib main loop, XDG folders, libnotify, default browser.
#include <gtk/gtk.h>

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/linux/screen_inhibitor.hpp"
#include "platform/linux/xdg_autostart.hpp"
#include "platform/platform.hpp"

namespace tv::linux_desktop {

class WebWindow;
class Tray;
class GstAudioOutput;

class LinuxPlatform : public Platform {
 public:
  LinuxPlatform();
  ~LinuxPlatform() override;

  std::optional<std::filesystem::path> roaming_dir() override;
  std::filesystem::path data_dir() override;
  std::filesystem::path config_dir() override;
  std::filesystem::path log_dir() override;
  std::filesystem::path cache_dir();
  std::filesystem::path executable_path() override { return executable_; }
  std::optional<std::filesystem::path> user_files_dir() override;
  bool self_update_allowed() override;

  std::chrono::system_clock::time_point now() override { return std::chrono::system_clock::now(); }

  void post(std::function<void()> fn) override;
  TimerId set_timeout(std::chrono::milliseconds delay, std::function<void()> fn) override;
  void clear_timeout(TimerId id) override;

  Window* window(const std::string& label) override;
  std::vector<Monitor> monitors() override;
  bool create_tray(const std::vector<TrayItem>& menu, TrayHandlers handlers) override;
  bool tray_shown() override;
  // The constructor creates autostart_ unconditionally, so the dereference always has an object.
  Autostart& autostart() override { return *autostart_; }
  void notify(const std::string& title, const std::string& body) override;
  bool notifications_available() override;
  bool open_url(const std::string& url) override;
  OsFacts os_facts() override { return os_facts_; }
  bool request_exit(int code) override;
  bool restart() override;
  AudioOutput* audio_output() override;
  bool keep_screen_awake(bool on) override { return screen_inhibitor_.set(on); }

  // The pointer is borrowed, not owned: pass null before the window is destroyed, or window()
  // would read a dead object.
  void set_window(WebWindow* window) { window_ = window; }
  // GTK is up: tray and notifications may be used.
  void gtk_ready() { gtk_ready_ = true; }
  int exit_code() const { return exit_code_; }
  bool restart_requested() const { return restart_; }

 private:
  std::filesystem::path executable_;
  std::unique_ptr<XdgAutostart> autostart_;
  OsFacts os_facts_;
  WebWindow* window_ = nullptr;
  std::unique_ptr<Tray> tray_;
  // Null when sound is left to the page.
  std::unique_ptr<GstAudioOutput> audio_;
  ScreenInhibitor screen_inhibitor_;
  int exit_code_ = 0;
  bool restart_ = false;
  bool gtk_ready_ = false;
  bool loop_running_ = false;
  // Holds pending timers only, as platform id to GLib source id; entries go when a timer fires or
  // is cleared.
  std::map<TimerId, guint> timers_;
  TimerId next_timer_ = 1;
};

}  // namespace tv::linux_desktop
