#pragma once
// The host's one-time start-up step (autostart policy, crash-loop reaction,
// tray, first window decision, first events) and the tray's handlers.
#include <functional>
#include <memory>
#include <optional>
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
// A start the host made itself (a restart into an update): the page resumes what played.
inline constexpr const char* kEventResumeAfterRestart = "audio:resume-after-restart";
// Sent before the host restarts itself: the page saves its place, then calls kCommandReadyToRestart.
inline constexpr const char* kEventWillRestart = "app:will-restart";
inline constexpr const char* kCommandReadyToRestart = "ready_to_restart";
// Set by the host for the copy it restarts into: whether the window was shown ("shown"/"hidden").
inline constexpr const char* kRestartEnv = "TUNEVARA_RESTARTED";
inline constexpr const char* kLineFirstRun = "Autostart enabled by default on first run";
inline constexpr const char* kLineCrashLoop = "Crash loop detected (>=3 crashes in 60s) — disabling autostart";
inline constexpr const char* kLineRepair = "Autostart pref ON but OS state OFF — re-enabling (issue #771)";
inline constexpr const char* kLineCrashLoopTold =
    "Start at login switched off after a crash loop; the owner was notified and can switch it on again in the settings";
inline constexpr const char* kLineChoiceRecovered =
    "No start-at-login wish in settings.json, but the autostart entry is switched off: it stays off";
inline constexpr const char* kCrashLoopTitle = "Tunevara : démarrage automatique désactivé";
inline constexpr const char* kCrashLoopBody =
    "Tunevara s'est arrêté plusieurs fois juste après son démarrage. Par sécurité, il ne démarrera plus avec "
    "l'ordinateur. Pour le réactiver : Paramètres → Démarrage.";

bool is_autostart_launch(const std::vector<std::string>& args);

// A start the host made itself, and whether the window was shown when it left.
struct RestartNote {
  bool window_shown = false;
};
std::optional<RestartNote> parse_restart_note(const char* value);
const char* restart_note_text(bool window_shown);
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
// `restart` is set on a start the host made itself: the window comes back as it was
// and the page is told to resume, instead of the launch's usual window decision.
std::shared_ptr<Store> run_startup_step(StartupContext& ctx, const std::vector<std::string>& args, bool crash_loop,
                                        std::optional<startup::RestartNote> restart = std::nullopt);

void on_tray_menu(Platform& platform, EventHub& events, const std::string& id);
void on_tray_primary_click(Platform& platform);

}  // namespace tv
