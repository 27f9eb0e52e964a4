#pragma once
// The host's one-time start-up step (autostart policy, crash-loop reaction,
// tray, first window decision, first events) and the tray's handlers.
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "lib/events.hpp"
#include "lib/store.hpp"
#include "platform/platform.hpp"

namespace tv {

struct StartupError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

namespace startup {
inline constexpr const char* kSettingsFile = "settings.json";
inline constexpr const char* kFirstRunDone = "first_run_done";
inline constexpr const char* kAutostartEnabled = "autostart_enabled";
inline constexpr const char* kEventFirstEnableToast = "autostart:first-enable-toast";
inline constexpr const char* kEventCrashLoop = "app:crash-loop-detected";
inline constexpr const char* kEventAutoresume = "audio:autoresume-on-boot";
inline constexpr const char* kEventTrayPlayPause = "tray-play-pause";
inline constexpr const char* kLineFirstRun = "Autostart enabled by default on first run";
inline constexpr const char* kLineCrashLoop = "Crash loop detected (>=3 crashes in 60s) — disabling autostart";
inline constexpr const char* kLineRepair = "Autostart pref ON but OS state OFF — re-enabling (issue #771)";

bool is_autostart_launch(const std::vector<std::string>& args);
std::string launch_line(bool autostart, bool crash_loop);
std::vector<TrayItem> tray_menu();
}  // namespace startup

struct StartupContext {
  Platform& platform;
  StoreRegistry& stores;
  EventHub& events;
  std::function<void()> start_cleanup;  // the delayed boot-crash clean-up
};

// Runs the start-up step. Throws StartupError when start-up must stop.
// Returns the settings store, which the caller keeps open for the run.
std::shared_ptr<Store> run_startup_step(StartupContext& ctx, const std::vector<std::string>& args, bool crash_loop);

void on_tray_menu(Platform& platform, EventHub& events, const std::string& id);
void on_tray_primary_click(Platform& platform);

}  // namespace tv
