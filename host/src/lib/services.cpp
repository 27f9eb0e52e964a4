/*
 * Wires the host's parts together and exposes them to the page as named commands. The Host
 * constructor connects events to the main window; the register functions then bind command names
 * to the platform, the stores, the updater and the audio engine. Handlers check their arguments
 * and throw CommandError to refuse a call. Stores and pending updates are handed out as rids from
 * one resource table. A restart runs on timers: it is announced to the page, confirmed or timed
 * out, and finished through on_exit.
 */
#include "lib/services.hpp"

#include <thread>

#include "lib/boot_crash.hpp"
#include "lib/identity.hpp"
#include "lib/logging.hpp"
#include "lib/minisign.hpp"
#include "lib/save_file.hpp"
#include "lib/startup.hpp"
#include "lib/window_state.hpp"

namespace tv {

using nlohmann::json;

// A clock set before 1970 gives 0 instead of wrapping to a huge unsigned number.
std::uint64_t seconds_since_epoch(std::chrono::system_clock::time_point t) {
  const auto secs = std::chrono::duration_cast<std::chrono::seconds>(t.time_since_epoch()).count();
  return secs < 0 ? 0 : static_cast<std::uint64_t>(secs);
}

// The bridge and the updater read options_, not the moved-from parameter, so options_ must stay
// declared before them in the class.
Host::Host(Platform& platform, HttpClient& http, HostOptions options)
    : platform_(platform),
      options_(std::move(options)),
      bridge_(default_allowed_origins(options_.app_origin, options_.vendor_domain)),
      events_([this](const std::string& script) {
        // The window is looked up at each delivery, so no pointer outlives it; with no main window
        // the script is dropped, although emit still counts the listener.
        if (Window* w = platform_.window(std::string(identity::kMainWindow))) w->eval(script);
      }),
      stores_(platform),
      updater_(
          platform, http,
          UpdaterConfig{options_.update_endpoint, std::string(identity::kVersion), std::string(identity::kUpdateTarget),
                        std::string(identity::kArch), options_.updater_pubkey, options_.test_mode}) {}

std::optional<std::filesystem::path> Host::boot_crash_file() {
  return boot_crash::file_in(platform_.roaming_dir());
}

std::filesystem::path Host::window_state_file() {
  return platform_.config_dir() / window_state::kFileName;
}

bool Host::boot_crash_bookkeeping() {
  // The time is remembered so that forget_launch can later name this same launch.
  launch_time_ = seconds_since_epoch(platform_.now());
  return boot_crash::record_launch(boot_crash_file(), *launch_time_);
}

// Does nothing unless a launch was recorded, and clears the time afterwards, so a second call has
// no effect.
void Host::forget_launch() {
  if (!launch_time_) return;
  boot_crash::forget_launch(boot_crash_file(), *launch_time_);
  launch_time_.reset();
}

void Host::start_cleanup_thread() {
  auto file = boot_crash_file();
  // The detached thread holds its own copy of the path and does not touch the Host, which may be
  // gone when the sleep ends. If the process leaves earlier, the thread ends with it and the
  // record is not cleared.
  std::thread([file] {
    std::this_thread::sleep_for(std::chrono::seconds(boot_crash::kStableUptimeSecs));
    if (!file) return;
    boot_crash::clear(file);
    logging::info("{}", boot_crash::kClearedLine);
  }).detach();
}

void Host::run_startup_step(bool crash_loop) {
  // The context holds the cleanup as a callback, so the start-up step decides whether and when
  // that thread starts.
  StartupContext ctx{platform_, stores_, events_, [this] { start_cleanup_thread(); }};
  // The tv:: prefix is needed: inside the class the plain name finds this method, not the free
  // function. The result is kept because on_exit saves it.
  settings_ = tv::run_startup_step(ctx, options_.args, crash_loop, options_.restart);
}

void Host::on_second_instance() {
  if (Window* w = platform_.window(std::string(identity::kMainWindow))) {
    // Shown before focused, because the running window may be hidden when a second launch arrives.
    w->show();
    w->set_focus();
  }
}

// Serves the page's own close command too. The tray is asked at each close, so the choice follows
// its current state.
void Host::on_close_requested(Window& window) {
  // Hidden, the window comes back from the tray; with no tray to be seen, only
  // minimised is reachable again (from the task bar or the window list).
  if (platform_.tray_shown()) {
    window.hide();
  } else {
    logging::info("Window closed while no tray is shown: minimised instead of hidden");
    window.minimize();
  }
}

void Host::on_page_started() {
  events_.page_reset();
  // audio_ stays null when the platform offers no audio output.
  if (audio_) audio_->reset();  // the new page starts from silence
}

void Host::on_exit() {
  // Update workers end now, while the window their answers go to still exists.
  updater_.stop();
  if (Window* w = platform_.window(std::string(identity::kMainWindow))) {
    // The placement is read from the live window, so this must run before the window is destroyed.
    window_state::save(window_state_file(), w->label(), w->state());
  }
  if (settings_) settings_->save();
  // An orderly exit takes the launch record back, so it is not left behind as if the start had
  // failed.
  forget_launch();
}

void Host::restart_keeping_state(std::string line) {
  // While a restart is pending, a further request is dropped together with its log line.
  if (restart_scheduled_) return;
  restart_scheduled_ = true;
  restart_line_ = std::move(line);
  // The page saves where the music is (its position is stored from reports that come
  // once a second while hidden) and answers; without a page listening, leave it a
  // moment to receive the answer of the command that led here.
  if (events_.emit(startup::kEventWillRestart) == 0) {
    restart_timer_ = platform_.set_timeout(kRestartDelay, [this] { finish_restart(); });
    return;
  }
  restart_timer_ = platform_.set_timeout(kRestartAckTimeout, [this] {
    logging::warn("The page did not confirm it saved its place; restarting anyway");
    finish_restart();
  });
}

void Host::page_ready_to_restart() {
  // A confirmation counts only while a timer is pending; one that comes unasked, or after
  // finish_restart has begun, is ignored.
  if (!restart_scheduled_ || !restart_timer_) return;
  // The old timer must go first, or finish_restart would run twice.
  platform_.clear_timeout(restart_timer_);
  // The webview writes local storage to disk in batches: give it time before the loop ends.
  restart_timer_ = platform_.set_timeout(kStorageSettle, [this] { finish_restart(); });
}

void Host::finish_restart() {
  // The timer has fired, so its id is dropped; a late confirmation then finds nothing to replace.
  restart_timer_ = 0;
  // The line is passed as an argument and not as the format, so braces in it are printed as they
  // are.
  logging::info("{}", restart_line_);
  // The new process comes back as this one leaves: window shown or hidden, music on.
  Window* w = platform_.window(std::string(identity::kMainWindow));
  // Visibility is read before on_exit and the restart, while the window can still be asked; an
  // unknown state counts as hidden.
  restart_note_ = startup::restart_note_text(w && w->is_visible().value_or(false));
  // In order: the window placement and settings are saved and the event loop ends;
  // main() releases the single-instance socket and starts the new executable with the
  // same arguments.
  on_exit();
  if (!platform_.restart()) {
    // The process stays alive here: dropping the note and the flag lets a later request start a
    // new attempt.
    restart_note_.reset();
    restart_scheduled_ = false;
    logging::error("Restart failed");
  }
}

// Reaches one page callback by its id, without the event hub's listener list: the message arrives
// bare, not wrapped in event, id and payload. It is dropped when there is no main window.
void Host::send_to_callback(std::uint64_t callback, const json& message) {
  if (Window* w = platform_.window(std::string(identity::kMainWindow))) {
    w->eval(EventHub::callback_script(callback, message));
  }
}

// The audio step adds nothing when the platform has no audio output; the other steps register
// their commands in every case.
void Host::register_commands() {
  register_host_commands();
  register_store_commands();
  register_window_commands();
  register_service_commands();
  register_updater_commands();
  register_audio_commands();
}

void Host::register_host_commands() {
  bridge_.add("get_app_version", [](const json&) { return json(identity::kVersion); });
  bridge_.add("clear_boot_crashes", [this](const json&) {
    boot_crash::clear(boot_crash_file());
    return json();
  });
  bridge_.add("is_safe_mode", [this](const json&) {
    // Worked out from the file and the present time at each call, not remembered from the start of
    // the process.
    return json(boot_crash::crash_loop_test(boot_crash_file(), seconds_since_epoch(platform_.now())));
  });
  bridge_.add("quit_app", [this](const json&) {
    platform_.request_exit(0);
    return json();
  });
  // A file the page hands over (name proposed, bytes in base64); the host picks
  // the folder and answers the saved file's full path.
  bridge_.add("save_file", [this](const json& args) {
    const auto name = arg_string(args, "name");
    const auto data = arg_string(args, "data");
    // Refuses oversized text before decoding it. 20971520 bytes are 6990506 groups of 3 plus 2
    // bytes, so their padded base64 is 6990506 * 4 + 4 = 27962028 characters, exactly this limit.
    // save then checks the decoded size.
    if (data.size() > save_file::kMaxBytes / 3 * 4 + 4) throw CommandError("Fichier trop volumineux");
    // No data is a valid request for an empty file and skips the decoder.
    const auto bytes = data.empty() ? std::optional<std::string>("") : minisign::base64_decode(data);
    if (!bytes) throw CommandError("Contenu du fichier illisible");
    const auto dir = platform_.user_files_dir();
    if (!dir) throw CommandError("Aucun dossier où enregistrer le fichier");
    try {
      const auto path = save_file::save(*dir, name, *bytes);
      // Only the file name is logged; the full path goes to the page alone.
      logging::info("file saved: {}", path.filename().string());
      return json(path.string());
    } catch (const std::exception& e) {
      // save explains its failures in the exception text, which becomes the answer the page gets.
      throw CommandError(e.what());
    }
  });
}

void Host::register_store_commands() {
  const auto store_of = [this](const json& args) {
    // get casts to the asked type, so an unknown rid and the rid of a pending update both give
    // null and the same error.
    auto store = resources_.get<Store>(static_cast<std::uint32_t>(arg_u64(args, "rid")));
    if (!store) throw CommandError("Magasin introuvable (rid invalide)");
    return store;
  };
  const auto key_of = [](const json& args) { return arg_string(args, "key"); };
  bridge_.add("plugin:store|load", [this](const json& args) {
    const auto path = arg_string(args, "path");
    try {
      // Missing options are passed on as an empty object.
      auto store = stores_.load(path, args.value("options", json::object()));
      // Each load adds a new rid, even for a path loaded before, and the page has to close each
      // one it no longer needs.
      return json(resources_.add(store));
    } catch (const std::invalid_argument& e) {
      throw CommandError(e.what());
    }
  });
  bridge_.add("plugin:store|get_store", [this](const json& args) {
    try {
      auto store = stores_.find(arg_string(args, "path"));
      // A store that is not found is answered with null, not with an error; a found one gets a rid
      // of its own.
      return store ? json(resources_.add(store)) : json();
    } catch (const std::invalid_argument& e) {
      throw CommandError(e.what());
    }
  });
  // The handlers copy store_of and key_of, because these locals are gone once this method returns.
  // A missing value is stored as null.
  bridge_.add("plugin:store|set", [=](const json& args) {
    store_of(args)->set(key_of(args), args.value("value", json()));
    return json();
  });
  bridge_.add("plugin:store|get", [=](const json& args) {
    const auto v = store_of(args)->get(key_of(args));
    // The second element tells a stored null, [null, true], from a missing key, [null, false].
    return json::array({v ? *v : json(), v.has_value()});
  });
  bridge_.add("plugin:store|has", [=](const json& args) { return json(store_of(args)->has(key_of(args))); });
  bridge_.add("plugin:store|delete", [=](const json& args) { return json(store_of(args)->erase(key_of(args))); });
  bridge_.add("plugin:store|clear", [=](const json& args) {
    store_of(args)->clear();
    return json();
  });
  bridge_.add("plugin:store|reset", [=](const json& args) {
    store_of(args)->reset();
    return json();
  });
  bridge_.add("plugin:store|keys", [=](const json& args) { return store_of(args)->keys(); });
  bridge_.add("plugin:store|values", [=](const json& args) { return store_of(args)->values(); });
  bridge_.add("plugin:store|entries", [=](const json& args) { return store_of(args)->entries(); });
  bridge_.add("plugin:store|length", [=](const json& args) { return json(store_of(args)->length()); });
  bridge_.add("plugin:store|reload", [=](const json& args) {
    store_of(args)->reload();
    return json();
  });
  bridge_.add("plugin:store|save", [=](const json& args) {
    if (!store_of(args)->save()) throw CommandError("Enregistrement du magasin impossible");
    return json();
  });
  bridge_.add("plugin:resources|close", [this](const json& args) {
    // Closing an unknown or already closed rid is no error. The object itself lives on while
    // others hold it, such as a download in progress. Pending updates are closed here too.
    resources_.close(static_cast<std::uint32_t>(arg_u64(args, "rid")));
    return json();
  });
}

Window* Host::window_arg(const json& args) {
  // contains comes first because operator[] on a const object must not be used with a missing key.
  // A missing or non-text label means the main window, while an unknown label is an error.
  const std::string label = args.contains("label") && args["label"].is_string() ? args["label"].get<std::string>()
                                                                                : std::string(identity::kMainWindow);
  Window* w = platform_.window(label);
  if (!w) throw CommandError("Fenêtre introuvable : " + label);
  return w;
}

void Host::register_window_commands() {
  // Registers one command for a Window method without parameters. The method's bool result is not
  // passed on: the page gets null either way, and only a missing window is an error.
  const auto action = [this](const char* name, bool (Window::*fn)()) {
    bridge_.add(std::string("plugin:window|") + name, [this, fn](const json& args) {
      Window* w = window_arg(args);
      (w->*fn)();
      return json();
    });
  };
  action("show", &Window::show);
  action("hide", &Window::hide);
  action("set_focus", &Window::set_focus);
  action("minimize", &Window::minimize);
  action("maximize", &Window::maximize);
  action("unmaximize", &Window::unmaximize);
  action("start_dragging", &Window::start_dragging);
  // A close request from the page follows the window-event rule: the window hides.
  bridge_.add("plugin:window|close", [this](const json& args) {
    on_close_requested(*window_arg(args));
    return json();
  });
  bridge_.add("plugin:window|toggle_maximize", [this](const json& args) {
    Window* w = window_arg(args);
    // The choice depends on the window's state at this moment, not on what the page believes it to
    // be.
    w->state().maximized ? w->unmaximize() : w->maximize();
    return json();
  });
  bridge_.add("plugin:window|is_visible",
              [this](const json& args) { return json(window_arg(args)->is_visible().value_or(false)); });
  bridge_.add("plugin:window|is_fullscreen",
              [this](const json& args) { return json(window_arg(args)->state().fullscreen); });
  bridge_.add("plugin:window|is_maximized",
              [this](const json& args) { return json(window_arg(args)->state().maximized); });
  bridge_.add("plugin:window|inner_size", [this](const json& args) {
    // Multiplies the window's size by its scale and drops the fraction: 1280 x 800 at 1.25 gives
    // 1600 x 1000, and a width of 961 at 1.5 gives 1441.
    const auto s = window_arg(args)->state();
    const double scale = window_arg(args)->scale_factor();
    return json{{"width", static_cast<int>(s.width * scale)}, {"height", static_cast<int>(s.height * scale)}};
  });
  bridge_.add("plugin:window|scale_factor",
              [this](const json& args) { return json(window_arg(args)->scale_factor()); });

  bridge_.add("plugin:window-state|save_window_state", [this](const json&) {
    // Saves the main window whatever the arguments say, whereas restore_state follows the label.
    Window* w = platform_.window(std::string(identity::kMainWindow));
    if (!w || !window_state::save(window_state_file(), w->label(), w->state())) {
      throw CommandError("Enregistrement de la position de la fenêtre impossible");
    }
    return json();
  });
  bridge_.add("plugin:window-state|restore_state", [this](const json& args) {
    // The current monitors are passed along with the saved file, so the restore can take today's
    // screens into account.
    window_state::restore(*window_arg(args), window_state_file(), platform_.monitors());
    return json();
  });
  bridge_.add("plugin:window-state|filename", [](const json&) { return json(window_state::kFileName); });
}

void Host::register_service_commands() {
  // Start at login.
  bridge_.add("plugin:autostart|enable", [this](const json&) {
    if (!platform_.autostart().enable()) throw CommandError("Activation du démarrage automatique impossible");
    return json();
  });
  bridge_.add("plugin:autostart|disable", [this](const json&) {
    if (!platform_.autostart().disable()) throw CommandError("Désactivation du démarrage automatique impossible");
    return json();
  });
  bridge_.add("plugin:autostart|is_enabled", [this](const json&) {
    const auto v = platform_.autostart().is_enabled();
    // An unreadable state is an error and not "off", so the page does not show a wrong setting.
    if (!v) throw CommandError("État du démarrage automatique illisible");
    return json(*v);
  });

  // Opener: only web and mail addresses reach the default browser.
  bridge_.add("plugin:opener|open_url", [this](const json& args) {
    const auto url = arg_string(args, "url");
    const auto colon = url.find(':');
    std::string scheme = colon == std::string::npos ? "" : url.substr(0, colon);
    // Schemes ignore case, so "HTTPS" has to compare equal to "https"; only this copy is changed
    // and the address is opened as given.
    for (auto& c : scheme) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    // The scheme test runs first and guards compare, which would throw if no colon had been found.
    // "https:page" is refused for its missing slashes; mailto needs none.
    const bool web = (scheme == "http" || scheme == "https") && url.compare(colon, 3, "://") == 0;
    if (!web && scheme != "mailto")
      throw CommandError("Adresse refusée : seules les adresses http, https et mailto s'ouvrent");
    if (!platform_.open_url(url)) throw CommandError("Ouverture de l'adresse impossible");
    return json();
  });

  // Notifications.
  bridge_.add("plugin:notification|is_permission_granted",
              [this](const json&) { return json(platform_.notifications_available()); });
  // No question is put to the user: the answer is the same availability that permission_state
  // reports.
  bridge_.add("plugin:notification|request_permission",
              [this](const json&) { return json(platform_.notifications_available() ? "granted" : "denied"); });
  bridge_.add("plugin:notification|permission_state",
              [this](const json&) { return json(platform_.notifications_available() ? "granted" : "denied"); });
  bridge_.add("plugin:notification|notify", [this](const json& args) {
    // The fields may sit under "options" or directly in the arguments. Both branches name existing
    // objects, so the reference does not point to a temporary.
    const json& opts = args.contains("options") && args["options"].is_object() ? args["options"] : args;
    // A missing or non-text title falls back to the product name, and a missing body to an empty
    // text, so neither is an error.
    const std::string title = opts.contains("title") && opts["title"].is_string() ? opts["title"].get<std::string>()
                                                                                  : std::string(identity::kProductName);
    const std::string body = opts.contains("body") && opts["body"].is_string() ? opts["body"].get<std::string>() : "";
    platform_.notify(title, body);
    return json();
  });

  // Screen saver: held while a screen that must stay visible (employee mode, kiosk) is shown.
  bridge_.add("keep_screen_awake", [this](const json& args) {
    // Only a real boolean is accepted; 1 or "true" is refused.
    if (!args.contains("on") || !args["on"].is_boolean()) throw CommandError("Argument « on » : booléen attendu");
    return json(platform_.keep_screen_awake(args["on"].get<bool>()));
  });

  // Operating-system facts.
  bridge_.add("plugin:os|platform", [this](const json&) { return json(platform_.os_facts().platform); });
  bridge_.add("plugin:os|version", [this](const json&) { return json(platform_.os_facts().version); });
  bridge_.add("plugin:os|locale", [this](const json&) { return json(platform_.os_facts().locale); });
  bridge_.add("plugin:os|arch", [](const json&) { return json(identity::kArch); });
  bridge_.add("plugin:os|family", [](const json&) { return json("unix"); });
  bridge_.add("plugin:os|os_type", [](const json&) { return json("linux"); });

  // Process.
  bridge_.add("plugin:process|exit", [this](const json& args) {
    int code = 0;
    // Without an integer code the process is asked to exit with 0.
    if (args.contains("code") && args["code"].is_number_integer()) code = args["code"].get<int>();
    platform_.request_exit(code);
    return json();
  });
  bridge_.add("plugin:process|restart", [this](const json&) {
    // Only schedules the restart, so the answer below can still reach the page before the timer
    // fires.
    restart_keeping_state("Restarting at the page's request");
    return json();
  });
  bridge_.add(startup::kCommandReadyToRestart, [this](const json&) {
    page_ready_to_restart();
    return json();
  });

  // Events.
  bridge_.add("plugin:event|listen", [this](const json& args) {
    const auto event = arg_string(args, "event");
    const auto handler = arg_u64(args, "handler");
    // Events kept for this name are sent inside this call, before the page learns its listener id.
    return json(events_.listen(event, handler));
  });
  bridge_.add("plugin:event|unlisten", [this](const json& args) {
    // An id that matches nothing is ignored, since the result is not passed on.
    events_.unlisten(arg_string(args, "event"), arg_u64(args, "eventId"));
    return json();
  });
  bridge_.add("plugin:event|emit", [this](const json& args) {
    // An event from the page is not kept when nobody listens; a missing payload arrives as null.
    events_.emit(arg_string(args, "event"), args.value("payload", json()));
    return json();
  });
  bridge_.add("plugin:event|emit_to", [this](const json& args) {
    events_.emit(arg_string(args, "event"), args.value("payload", json()));
    return json();
  });
  bridge_.add("plugin:app|version", [](const json&) { return json(identity::kVersion); });
  bridge_.add("plugin:app|name", [](const json&) { return json(identity::kProductName); });
}

void Host::register_updater_commands() {
  bridge_.add_async("plugin:updater|check", [this](const json&, const CallContext&, Reply reply) {
    // The callback outlives this call and may be copied, so the single reply is moved into shared
    // ownership.
    auto shared = std::make_shared<Reply>(std::move(reply));
    updater_.check([this, shared](CheckOutcome outcome) {
      // Both "no updates here" cases are answered as normal results with a text to show, and come
      // before the error test, so the page does not see them as failures.
      if (outcome.package_managed) {
        return shared->resolve(json{{"available", false},
                                    {"packageManaged", true},
                                    {"currentVersion", identity::kVersion},
                                    {"message", kPackageManagedText}});
      }
      if (outcome.updates_off) {
        return shared->resolve(json{{"available", false},
                                    {"updatesOff", true},
                                    {"currentVersion", identity::kVersion},
                                    {"message", kUpdatesOffText}});
      }
      if (outcome.error) return shared->reject(*outcome.error);
      // Without an error, a missing release means there is nothing newer to offer; the page gets
      // null.
      if (!outcome.release) return shared->resolve(nullptr);
      const Release& release = *outcome.release;
      auto pending = std::make_shared<PendingUpdate>();
      pending->release = release;
      // The release stays in the resource table, so download and install name it by rid and the
      // page cannot pass in release data of its own.
      const auto rid = resources_.add(pending);
      shared->resolve(json{{"rid", rid},
                           {"available", true},
                           {"currentVersion", identity::kVersion},
                           {"version", release.version},
                           {"date", release.pub_date.empty() ? json() : json(release.pub_date)},
                           {"body", release.notes.empty() ? json() : json(release.notes)},
                           {"rawJson", release.raw}});
    });
  });

  // Returns shared ownership, so an update in progress survives the page closing its rid.
  const auto pending_of = [this](const json& args) {
    auto p = resources_.get<PendingUpdate>(static_cast<std::uint32_t>(arg_u64(args, "rid")));
    if (!p) throw CommandError("Mise à jour introuvable (rid invalide)");
    return p;
  };
  // Builds the progress callback from the page's channel id. Without a numeric onEvent it is a
  // null function, which stands for no progress reports.
  const auto channel_of = [this](const json& args) -> Updater::Progress {
    if (!args.contains("onEvent") || !(args["onEvent"].is_number_unsigned() || args["onEvent"].is_number_integer())) {
      return nullptr;
    }
    const auto id = args["onEvent"].get<std::uint64_t>();
    return [this, id](const json& message) { send_to_callback(id, message); };
  };

  bridge_.add_async("plugin:updater|download", [=, this](const json& args, const CallContext&, Reply reply) {
    // A bad rid throws here, before the reply has been moved away.
    auto pending = pending_of(args);
    auto shared = std::make_shared<Reply>(std::move(reply));
    // The channel is read from the arguments now, so the running download keeps only the id and
    // not a reference to the arguments.
    updater_.download(pending, channel_of(args), [shared](std::optional<std::string> error) {
      error ? shared->reject(*error) : shared->resolve(nullptr);
    });
  });
  bridge_.add("plugin:updater|install", [=, this](const json& args) {
    // An error text stops here, so a restart is scheduled only after install returned none.
    if (auto error = updater_.install(pending_of(args))) throw CommandError(*error);
    restart_keeping_state("Restarting into the installed update");
    return json();
  });
  bridge_.add_async(
      "plugin:updater|download_and_install", [=, this](const json& args, const CallContext&, Reply reply) {
        auto pending = pending_of(args);
        auto shared = std::make_shared<Reply>(std::move(reply));
        // pending is captured by value, because the install that follows needs the release even if
        // its rid was closed during the download.
        updater_.download(pending, channel_of(args), [this, pending, shared](std::optional<std::string> error) {
          if (error) return shared->reject(*error);
          if (auto install_error = updater_.install(pending)) return shared->reject(*install_error);
          // The page is answered before the restart is announced, so its call has ended when it is
          // asked to save its place.
          shared->resolve(nullptr);
          restart_keeping_state("Restarting into the installed update");
        });
      });
}

}  // namespace tv

namespace tv {

namespace {
// Takes whole and fractional numbers alike; numeric text such as "3" is refused.
double arg_number(const json& args, const char* name) {
  const json& v = arg(args, name);
  if (!v.is_number()) throw CommandError(std::string("Argument « ") + name + " » : nombre attendu");
  return v.get<double>();
}
int arg_deck(const json& args) {
  const json& v = arg(args, "deck");
  // The type is tested before the value is read, so 1.0 and "1" are refused just like 2.
  if (!v.is_number_integer() || (v.get<int>() != 0 && v.get<int>() != 1)) {
    throw CommandError("Argument « deck » : 0 ou 1 attendu");
  }
  return v.get<int>();
}
}  // namespace

void Host::register_audio_commands() {
  AudioOutput* output = platform_.audio_output();
  // No audio command is registered and audio_ stays null, which on_page_started allows for.
  if (!output) return;  // the page plays sound itself
  AudioSourcePolicy policy;
  policy.media_host = options_.media_host;
  policy.vendor_domain = options_.vendor_domain;
  // Looks up sound shipped inside the program. Only the assets pointer is captured, so the assets
  // must live as long as the engine.
  policy.embedded = [assets = options_.assets](const std::string& path) -> std::optional<AudioSource> {
    const EmbeddedAsset* entry = assets ? assets->file(path) : nullptr;
    if (!entry) return std::nullopt;
    AudioSource s;
    if (!entry->brotli) {
      // An uncompressed asset is played from where it lies, without a copy, so owned stays unset.
      s.data = entry->data;
      s.size = entry->size;
      return s;
    }
    auto bytes = brotli_decompress(entry->data, entry->size, entry->original_size);
    if (!bytes) return std::nullopt;
    // Unpacked bytes need an owner: data points into this string, so owned has to travel with the
    // source for as long as it is read.
    s.owned = std::make_shared<const std::string>(std::move(*bytes));
    s.data = reinterpret_cast<const unsigned char*>(s.owned->data());
    s.size = s.owned->size();
    return s;
  };
  // The engine's events go through emit, not emit_kept, so those sent while no page listens are
  // lost rather than replayed later.
  audio_ = std::make_unique<AudioEngine>(
      platform_, *output, std::move(policy),
      [this](const std::string& event, const json& payload) { events_.emit(event, payload); });
  // The handlers below keep this reference, so the engine must not be replaced once they are
  // registered.
  AudioEngine& a = *audio_;
  bridge_.add("plugin:audio|load", [&a](const json& args) {
    // A missing position starts at 0, but one that is not a number is an error; play counts only
    // when it is the boolean true.
    const double position = args.contains("position") ? arg_number(args, "position") : 0.0;
    const bool play = args.contains("play") && args["play"].is_boolean() && args["play"].get<bool>();
    return a.load(arg_deck(args), arg_string(args, "address"), position, play);
  });
  bridge_.add("plugin:audio|play", [&a](const json& args) {
    a.play(arg_deck(args));
    return json();
  });
  bridge_.add("plugin:audio|pause", [&a](const json& args) {
    a.pause(arg_deck(args));
    return json();
  });
  bridge_.add("plugin:audio|seek", [&a](const json& args) {
    a.seek(arg_deck(args), arg_number(args, "position"));
    return json();
  });
  bridge_.add("plugin:audio|arm", [&a](const json& args) {
    // Copied into a local of its own, since a missing address has no element to refer to.
    const json& v = args.contains("address") ? args["address"] : json();
    if (!v.is_null() && !v.is_string()) throw CommandError("Argument « address » : texte attendu");
    // A null or missing address is passed on as an empty text; any other type was refused above.
    return a.arm(v.is_string() ? v.get<std::string>() : std::string());
  });
  bridge_.add("plugin:audio|skip", [&a](const json&) {
    a.skip();
    return json();
  });
  bridge_.add("plugin:audio|cancel_fade", [&a](const json&) { return a.cancel_fade(); });
  bridge_.add("plugin:audio|set_volume", [&a](const json& args) {
    a.set_volume(arg_number(args, "volume"));
    return json();
  });
  bridge_.add("plugin:audio|set_crossfade", [&a](const json& args) {
    const json& v = args.contains("seconds") ? args["seconds"] : json();
    // A missing or non-numeric duration means 0 seconds, not an error.
    a.set_crossfade(v.is_number() ? v.get<double>() : 0.0);
    return json();
  });
  bridge_.add("plugin:audio|set_equalizer", [&a](const json& args) {
    const json& v = arg(args, "gains");
    if (!v.is_array()) throw CommandError("Argument « gains » : liste attendue");
    std::vector<double> gains;
    // The whole list is checked before the engine is called, so one bad entry leaves the equalizer
    // as it was.
    for (const auto& g : v) {
      if (!g.is_number()) throw CommandError("Argument « gains » : nombres attendus");
      gains.push_back(g.get<double>());
    }
    a.set_equalizer(gains);
    return json();
  });
  bridge_.add("plugin:audio|output_devices", [&a](const json&) { return a.devices(); });
  bridge_.add("plugin:audio|set_output_device", [&a](const json& args) {
    const json& v = args.contains("id") ? args["id"] : json();
    // Anything but text is passed on as an empty id, so the page may send null.
    a.set_device(v.is_string() ? v.get<std::string>() : std::string());
    return json();
  });
  bridge_.add("plugin:audio|state", [&a](const json&) { return a.state(); });
}

}  // namespace tv
