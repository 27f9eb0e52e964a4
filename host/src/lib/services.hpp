#pragma once
// The host's services and commands, wired together over the platform.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "lib/assets.hpp"
#include "lib/audio_engine.hpp"
#include "lib/bridge.hpp"
#include "lib/events.hpp"
#include "lib/http.hpp"
#include "lib/resources.hpp"
#include "lib/startup.hpp"
#include "lib/store.hpp"
#include "lib/updater.hpp"
#include "platform/platform.hpp"

namespace tv {

struct HostOptions {
  std::vector<std::string> args;
  std::string update_endpoint;
  std::string updater_pubkey;
  std::string vendor_domain;
  bool test_mode = false;               // automation and local update servers allowed
  const AssetServer* assets = nullptr;  // embedded files the audio engine may play
  std::string media_host;               // https host of the vendor's media
  // Origin of the app's own pages: the embedded scheme, or the dev server in a development build.
  std::string app_origin = "tunevara://localhost";
  // Set when the host restarted itself into this process (see startup::kRestartEnv).
  std::optional<startup::RestartNote> restart;
};

class Host {
 public:
  static constexpr std::chrono::milliseconds kRestartDelay{500};
  // How long a restart waits for the page to save its place, and then for the
  // webview to write its local storage to disk.
  static constexpr std::chrono::milliseconds kRestartAckTimeout{3000};
  static constexpr std::chrono::milliseconds kStorageSettle{1000};
  Host(Platform& platform, HttpClient& http, HostOptions options);

  // Start-up sequence pieces, in order.
  bool boot_crash_bookkeeping();  // returns the crash-loop verdict
  void register_commands();
  void run_startup_step(bool crash_loop);  // throws StartupError

  // Platform callbacks.
  void on_second_instance();
  void on_close_requested(Window& window);
  void on_page_started();  // a new document in the main window
  void on_exit();          // ends the update workers, saves the window placement and settings
  // This launch ends cleanly (quit, hand-over, restart): it does not count towards a crash loop.
  void forget_launch();
  // Set once the host restarts itself: the value of startup::kRestartEnv for the new process.
  std::optional<std::string> restart_note() const { return restart_note_; }

  Bridge& bridge() { return bridge_; }
  AudioEngine* audio() { return audio_.get(); }
  EventHub& events() { return events_; }
  std::optional<std::filesystem::path> boot_crash_file();
  std::filesystem::path window_state_file();
  // Delivers a message to a page callback (event listener or channel).
  void send_to_callback(std::uint64_t callback, const nlohmann::json& message);

 private:
  void register_host_commands();
  void register_store_commands();
  void register_window_commands();
  void register_service_commands();
  void register_updater_commands();
  void register_audio_commands();
  void start_cleanup_thread();
  // An orderly restart that keeps the music: the page saves its place first (or a
  // time-out passes), then the host ends its loop; main() starts the new executable.
  void restart_keeping_state(std::string line);
  void page_ready_to_restart();
  void finish_restart();
  Window* window_arg(const nlohmann::json& args);

  Platform& platform_;
  HostOptions options_;
  Bridge bridge_;
  EventHub events_;
  StoreRegistry stores_;
  ResourceTable resources_;
  std::shared_ptr<Store> settings_;
  std::unique_ptr<AudioEngine> audio_;
  bool restart_scheduled_ = false;
  std::string restart_line_;
  TimerId restart_timer_ = 0;
  std::optional<std::string> restart_note_;
  std::optional<std::uint64_t> launch_time_;  // this launch's entry in the boot-crash file
  // Declared last: its worker threads end before anything they may reach is destroyed.
  Updater updater_;
};

std::uint64_t seconds_since_epoch(std::chrono::system_clock::time_point t);

}  // namespace tv
