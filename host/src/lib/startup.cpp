/*
 * Decides how a launch behaves and brings the app to a usable state: settings are loaded first,
 * then the autostart registration is settled, then the tray is created and the main window shown
 * or left in the background. Small pure helpers turn arguments and the restart value into the
 * facts that the start-up step branches on. What it learns is passed on as events in the hub, and
 * the loaded settings store goes back to the caller. The tray handlers at the end run later, on
 * clicks, and look up the main window afresh each time.
 */
#include "lib/startup.hpp"

#include <cstdlib>

#include "lib/identity.hpp"
#include "lib/logging.hpp"

namespace tv {

namespace startup {

// Matches a whole argument at any position, so a longer argument that merely contains the flag
// does not count.
bool is_autostart_launch(const std::vector<std::string>& args) {
  for (const auto& a : args) {
    if (a == identity::kAutostartArg) return true;
  }
  return false;
}

// Accepts exactly the two words that restart_note_text writes, so the two must change together. A
// null pointer or any other text, such as "Shown", gives no note and the launch is treated as an
// ordinary one.
std::optional<RestartNote> parse_restart_note(const char* value) {
  if (!value) return std::nullopt;
  const std::string v(value);
  if (v == "shown") return RestartNote{true};
  if (v == "hidden") return RestartNote{false};
  return std::nullopt;
}

const char* restart_note_text(bool window_shown) {
  return window_shown ? "shown" : "hidden";
}

std::string launch_line(bool autostart, bool crash_loop) {
  return std::string("App launch — is_autostart: ") + (autostart ? "true" : "false") +
         " — crash_loop: " + (crash_loop ? "true" : "false");
}

// The first string of an entry is the id that on_tray_menu compares, so renaming one here without
// the other leaves a dead menu item.
std::vector<TrayItem> tray_menu() {
  return {{"play_pause", "Lecture / Pause"}, {"", ""}, {"show", "Afficher Tunevara"}, {"quit", "Quitter"}};
}

}  // namespace startup

using namespace startup;

std::shared_ptr<Store> run_startup_step(StartupContext& ctx, const std::vector<std::string>& args, bool crash_loop,
                                        std::optional<RestartNote> restart) {
  Platform& p = ctx.platform;
  Autostart& autostart = p.autostart();
  const bool is_autostart = is_autostart_launch(args);
  logging::info("{}", launch_line(is_autostart, crash_loop));

  std::shared_ptr<Store> settings;
  try {
    settings = ctx.stores.load(kSettingsFile);
  } catch (const std::exception& e) {
    throw StartupError(std::string("cannot open settings.json: ") + e.what());
  }

  // First-run policy. An autostart entry kept switched off means the owner said no on an
  // earlier run whose settings.json was lost: that choice stands.
  if (!settings->has(kFirstRunDone)) {
    const auto recorded = autostart.recorded_choice();
    if (recorded == false) {
      logging::warn("{}", kLineChoiceRecovered);
      settings->set(kAutostartEnabled, false);
    } else if (!autostart.is_enabled().value_or(false) && !crash_loop) {
      autostart.enable();
      logging::info("{}", kLineFirstRun);
    }
    // Set whichever branch ran, and saved at once, so the first-run policy is not applied again
    // while this settings file survives.
    settings->set(kFirstRunDone, true);
    settings->save();
    // The toast says Tunevara will start with the PC: not when the owner had said no.
    if (recorded != false) ctx.events.emit_kept(kEventFirstEnableToast);
  }

  if (crash_loop) {
    logging::error("{}", kLineCrashLoop);
    autostart.disable();
    // Storing the refusal matters as much as disabling: without it, the repair branch of the next
    // normal launch would register autostart again.
    settings->set(kAutostartEnabled, false);
    settings->save();
    p.notify(kCrashLoopTitle, kCrashLoopBody);
    logging::warn("{}", kLineCrashLoopTold);
    ctx.events.emit_kept(kEventCrashLoop);
  } else {
    // Repair a registration that the system lost, unless the user said no.
    const auto wish = settings->get(kAutostartEnabled);
    // Only a stored boolean false counts as a no. A missing key, true, or a value of another type
    // such as "false" in quotes all leave wants true.
    const bool wants = !(wish && wish->is_boolean() && !wish->get<bool>());
    const bool registered = autostart.is_enabled().value_or(false);
    if (!registered && wants) {
      logging::warn("{}", kLineRepair);
      autostart.enable();
    }
  }

  TrayHandlers handlers;
  // The handlers outlive this call and hold references, so the platform and the event hub must
  // live as long as the tray can call them.
  handlers.on_menu = [&p, &events = ctx.events](const std::string& id) { on_tray_menu(p, events, id); };
  handlers.on_primary_click = [&p] { on_tray_primary_click(p); };
  if (!p.create_tray(tray_menu(), std::move(handlers))) throw StartupError("cannot create the tray icon");

  Window* main = p.window(std::string(identity::kMainWindow));
  if (!main) throw StartupError("window main not found");

  if (restart) {
    // Back as it left: shown or hidden in the tray, and the music going on.
    if (is_autostart) main->set_skip_taskbar(true);
    if (restart->window_shown) {
      main->show();
      main->set_focus();
    } else {
      main->hide();
    }
    ctx.events.emit_kept(kEventResumeAfterRestart);
  } else if (!is_autostart) {
    // Focus is tried only once showing has succeeded, and a failure of either aborts start-up,
    // unlike in the restart branch, which ignores these results.
    if (!main->show() || !main->set_focus()) throw StartupError("cannot show the main window");
  } else {
    main->set_skip_taskbar(true);
    ctx.events.emit_kept(kEventAutoresume);
  }

  // Optional hook, reached only after the steps above that can throw StartupError.
  if (ctx.start_cleanup) ctx.start_cleanup();
  return settings;
}

void on_tray_menu(Platform& platform, EventHub& events, const std::string& id) {
  if (id == "show") {
    if (Window* w = platform.window(std::string(identity::kMainWindow))) {
      w->show();
      w->set_focus();
    }
  } else if (id == "quit") {
    if (!platform.request_exit(0)) {
      logging::error("Could not request an orderly exit; exiting now");
      // Ends the process without running destructors or atexit handlers, so it is kept for when
      // the orderly exit is refused.
      std::_Exit(0);
    }
  } else if (id == "play_pause") {
    events.emit(kEventTrayPlayPause);
  }
}

void on_tray_primary_click(Platform& platform) {
  Window* w = platform.window(std::string(identity::kMainWindow));
  if (!w) return;
  const auto visible = w->is_visible();
  // An unknown visibility counts as hidden, so the click brings the window up.
  if (visible.value_or(false)) {
    w->hide();
  } else {
    w->show();
    w->set_focus();
  }
}

}  // namespace tv
