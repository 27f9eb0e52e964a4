// Tunevara desktop host: start-up sequence and event loop.
#include <glib-unix.h>
#include <gtk/gtk.h>
#include <sodium.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "build_config.hpp"
#include "deployment.hpp"
#include "lib/assets.hpp"
#include "lib/csp.hpp"
#include "lib/identity.hpp"
#include "lib/logging.hpp"
#include "lib/os_facts.hpp"
#include "lib/services.hpp"
#include "lib/startup.hpp"
#include "lib/window_state.hpp"
#include "platform/linux/linux_platform.hpp"
#include "platform/linux/single_instance.hpp"
#include "platform/linux/web_window.hpp"

namespace {

// Test runs only: lets WebKitWebDriver drive the window, skips the
// single-instance hand-over and honours TUNEVARA_TEST_UPDATE_ENDPOINT.
constexpr const char* kTestFlag = "--test-automation";
constexpr const char* kTestEndpointEnv = "TUNEVARA_TEST_UPDATE_ENDPOINT";

// Tells the page that the host plays its sound (the plugin:audio commands).
constexpr const char* kNativeAudioScript =
    "Object.defineProperty(window,'__TUNEVARA_NATIVE_AUDIO__',{value:true,configurable:false,writable:false});";

// 16 random bytes become 24 base64 characters plus the terminating NUL, which the encoded length
// includes. sodium_init() must have succeeded first.
std::string random_nonce() {
  unsigned char bytes[16];
  randombytes_buf(bytes, sizeof bytes);
  char b64[sodium_base64_ENCODED_LEN(sizeof bytes, sodium_base64_VARIANT_ORIGINAL)];
  sodium_bin2base64(b64, sizeof b64, bytes, sizeof bytes, sodium_base64_VARIANT_ORIGINAL);
  return b64;
}

// Empty when getcwd() fails, which includes a path that does not fit the buffer.
std::string current_dir() {
  char buf[4096];
  return ::getcwd(buf, sizeof buf) ? std::string(buf) : std::string();
}

}  // namespace

int main(int argc, char** argv) {
  using namespace tv;
  const std::vector<std::string> args(argv + 1, argv + argc);
  bool test_mode = false;
  for (const auto& a : args) test_mode = test_mode || a == kTestFlag;
  // A negative result is the only failure; libsodium returns 1 when it is already initialised.
  if (sodium_init() < 0) return 1;

  linux_desktop::LinuxPlatform platform;
  HostOptions options;
  options.args = args;
  options.update_endpoint = build::kUpdateEndpoint;
  options.updater_pubkey = deployment::kUpdaterPubkey;
  options.vendor_domain = build::kVendorDomain;
  options.test_mode = test_mode;
  if constexpr (build::kDevServer) options.app_origin = origin_of(build::kDevServerUrl);
  // Outside test mode the variable has no effect, and an empty value leaves the built-in endpoint
  // in place.
  if (const char* endpoint = std::getenv(kTestEndpointEnv); test_mode && endpoint && *endpoint) {
    options.update_endpoint = endpoint;
  }
  options.media_host = build::kMediaHost;
  // A start the host made itself: read the note, and keep it from any later start.
  options.restart = startup::parse_restart_note(std::getenv(startup::kRestartEnv));
  ::unsetenv(startup::kRestartEnv);
  // Declared before the host and the window, which use it by pointer or reference, so it is
  // destroyed after both.
  AssetServer assets(embedded_assets());
  options.assets = &assets;
  auto http = make_curl_client();
  Host host(platform, *http, options);

  // 1. Boot-crash bookkeeping, before anything else.
  const bool crash_loop = host.boot_crash_bookkeeping();

  // 2-3. Services and commands.
  logging::init(platform.log_dir());
  if (options.updater_pubkey.empty()) {
    logging::info("Updates are off: this build trusts no update key (built without APP_UPDATER_PUBKEY)");
  }
  host.register_commands();

  // 4. Single instance: a later launch hands over and ends here, a clean end that
  // does not count towards a crash loop. When the running copy was just leaving,
  // this launch takes its place.
  SingleInstance single(default_runtime_dir());
  // Test mode short-circuits the whole block, so the name is not even requested. Otherwise a
  // failed acquire() leads to the hand-over, and only a failed hand-over reaches the second
  // attempt below.
  if (!test_mode && !single.acquire()) {
    if (single.hand_over(args, current_dir())) {
      host.forget_launch();
      return 0;
    }
    if (single.held_by_other_user()) {
      // Another user's process holds our name: run unguarded rather than leave the shop silent.
      logging::warn("Single-instance name held by another user; starting without the guard");
    } else if (!single.acquire()) {
      // The name is still taken and nobody accepted the hand-over: end quietly, with the launch
      // forgotten as after a successful one.
      host.forget_launch();
      return 0;
    }
  }

  // Set before GTK starts, because GDK otherwise derives the program name from argv[0]. GLib keeps
  // its own copy, so the temporary string may go.
  g_set_prgname(std::string(identity::kIdentifier).c_str());
  g_set_application_name(std::string(identity::kProductName).c_str());
  // Unlike gtk_init(), this returns false without a display instead of ending the process, so the
  // reason reaches the log.
  if (!gtk_init_check(&argc, &argv)) {
    logging::error("Cannot open the display");
    return 1;
  }
  platform.gtk_ready();
  if (single.listen_fd() >= 0) {
    g_unix_fd_add(
        single.listen_fd(), G_IO_IN,
        +[](gint, GIOCondition, gpointer data) -> gboolean {
          // One wake-up may stand for several waiting launches, so the loop accepts until none is
          // left. The pair has to live as long as this watch, which is never removed.
          auto* ctx = static_cast<std::pair<SingleInstance*, Host*>*>(data);
          while (ctx->first->accept_one()) ctx->second->on_second_instance();
          return G_SOURCE_CONTINUE;
        },
        new std::pair<SingleInstance*, Host*>(&single, &host));
  }
  // GLib runs these callbacks from the main loop, not inside the signal handler, so they may call
  // ordinary code. A signal that arrives during start-up is therefore acted on once the loop runs.
  for (const int sig : {SIGTERM, SIGINT}) {
    g_unix_signal_add(
        sig,
        +[](gpointer p) -> gboolean {
          static_cast<linux_desktop::LinuxPlatform*>(p)->request_exit(0);
          return G_SOURCE_CONTINUE;
        },
        &platform);
  }

  // 5. The window "main", hidden, on the embedded front end.
  CspInputs csp;
  csp.hosts = build_csp_hosts();
  // Must follow the assignment above, which replaces the whole host set.
  csp.hosts.local_service_origin = deployment::kLocalServiceOrigin;
  csp.script_hashes.assign(assets.table().script_hashes.begin(), assets.table().script_hashes.end());
  csp.style_hashes.assign(assets.table().style_hashes.begin(), assets.table().style_hashes.end());
  csp.nonce = random_nonce();

  linux_desktop::WebWindowOptions window_options;
  window_options.data_dir = platform.data_dir();
  window_options.cache_dir = platform.cache_dir();
  // The policy is built from the inputs as they stand here; a hash, host or nonce added to csp
  // later would not reach the window.
  window_options.csp = build_csp(csp);
  window_options.os_script = os_facts_script(platform.os_facts());
  // The semicolon separates the two scripts even when the first does not end in one. Without a
  // native output the page never sees the flag.
  if (platform.audio_output()) window_options.os_script += ";" + std::string(kNativeAudioScript);
  window_options.locale = platform.os_facts().locale;
  window_options.allowed_origins = host.bridge().allowed_origins();
  window_options.turnstile_host = build::kTurnstileHost;
  window_options.automation = test_mode;
  window_options.app_origin = options.app_origin;
  if constexpr (build::kDevServer) {
    window_options.start_url = std::string(build::kDevServerUrl) + "/";
    logging::info("Development build: the page comes from {}", build::kDevServerUrl);
  }

  linux_desktop::WebWindowCallbacks callbacks;
  callbacks.bridge = &host.bridge();
  // The callbacks hold references to host and platform. Both are declared before the window, so
  // they outlive it.
  callbacks.on_close_requested = [&host](Window& w) { host.on_close_requested(w); };
  callbacks.on_page_started = [&host] { host.on_page_started(); };
  callbacks.open_external = [&platform](const std::string& url) { return platform.open_url(url); };

  linux_desktop::WebWindow window(assets, window_options, callbacks);
  platform.set_window(&window);
  // The placement is restored before the page starts loading. An empty monitor list would apply
  // the saved rectangle unchanged.
  window_state::restore(window, host.window_state_file(), platform.monitors());
  window.load();

  // 6. Start-up step.
  try {
    // Only StartupError is turned into exit code 1 here, and the event loop is then never entered.
    host.run_startup_step(crash_loop);
  } catch (const StartupError& e) {
    logging::error("Start-up failed: {}", e.what());
    return 1;
  }

  // 7. Event loop, until an exit is asked for.
  gtk_main();
  host.on_exit();
  // The name is given up before execv(), so that the restarted host can acquire it instead of
  // finding it taken.
  single.release();
  if (platform.restart_requested()) {
    logging::info("Restarting");
    if (const auto note = host.restart_note()) ::setenv(startup::kRestartEnv, note->c_str(), 1);
    // The argument array points into this string and into args, so both must stay alive and
    // unmodified until execv().
    const std::string exe = platform.executable_path().string();
    std::vector<char*> argv_copy;
    argv_copy.push_back(const_cast<char*>(exe.c_str()));
    for (const auto& a : args) argv_copy.push_back(const_cast<char*>(a.c_str()));
    // execv() finds the end of the arguments by this null pointer.
    argv_copy.push_back(nullptr);
    ::execv(exe.c_str(), argv_copy.data());
    // Reached only when execv() fails, since success replaces the process; the host then ends with
    // its normal exit code.
    logging::error("Restart failed");
  }
  return platform.exit_code();
}
