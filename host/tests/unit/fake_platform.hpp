/*
 * Stands in for the operating system in host tests: calls are answered from public fields that a
 * test sets beforehand, and their effects land in fields it reads afterwards. FakePlatform owns
 * the fake window and autostart entry and bases its paths on a root directory, which a TempDir can
 * supply. Time stands still and timers wait until the test moves the clock or calls run_timers, so
 * nothing here depends on real delays.
 */
#pragma once
// A platform that records what the host asks of it, for the unit tests.
#include <filesystem>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "lib/http.hpp"
#include "platform/platform.hpp"

namespace tv::testing {

// Owns a fresh directory and deletes it with its contents on destruction, so it must outlive
// whatever works on files inside it.
class TempDir {
 public:
  TempDir() {
    std::random_device rd;
    // Two random numbers in the name keep tests that run at the same time out of each other's
    // files.
    path_ = std::filesystem::temp_directory_path() / ("tv-unit-" + std::to_string(rd()) + std::to_string(rd()));
    std::filesystem::create_directories(path_);
  }
  ~TempDir() {
    std::error_code ec;
    // The error_code overload reports a failed removal instead of throwing, as an exception
    // leaving a destructor would end the test program.
    std::filesystem::remove_all(path_, ec);
  }
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

// An HTTP client that is always offline.
class NoHttp : public HttpClient {
 public:
  // Status 0 is no HTTP status: it marks a request that got no answer, with the reason in the last
  // field.
  HttpResponse get(const std::string&) override { return {0, "", "offline"}; }
  HttpResponse download(const std::string&, const std::filesystem::path&,
                        const std::function<void(std::uint64_t, std::uint64_t)>&) override {
    // Neither writes the target file nor calls the progress function.
    return {0, "", "offline"};
  }
  void cancel_all() override {}
};

// Only show, hide, set_focus and minimize are logged in calls, so a test can compare the whole
// list without the other operations getting in the way.
class FakeWindow : public Window {
 public:
  std::string label() const override { return "main"; }
  bool show() override {
    calls.push_back("show");
    visible = true;
    return show_ok;
  }
  bool hide() override {
    calls.push_back("hide");
    visible = false;
    return true;
  }
  bool set_focus() override {
    calls.push_back("focus");
    return focus_ok;
  }
  std::optional<bool> is_visible() override {
    // No value means that visibility is unknown, which is not the same as hidden.
    if (visibility_query_fails) return std::nullopt;
    return visible;
  }
  bool set_skip_taskbar(bool skip) override {
    skip_taskbar = skip;
    return true;
  }
  bool minimize() override {
    // Leaves visible as it was, which lets a test tell minimising from hiding.
    calls.push_back("minimize");
    return true;
  }
  bool maximize() override {
    placement.maximized = true;
    return true;
  }
  bool unmaximize() override {
    placement.maximized = false;
    return true;
  }
  bool start_dragging() override { return true; }
  bool close() override { return true; }
  WindowState state() override {
    auto s = placement;
    // The live flag replaces the one in placement, so the result follows the last show or hide
    // even after apply_state brought in another value.
    s.visible = visible;
    return s;
  }
  void apply_state(const WindowState& s) override {
    placement = s;
    applied = true;
  }
  double scale_factor() override { return 1.0; }
  void eval(const std::string& script) override { scripts.push_back(script); }

  bool visible = false;
  bool show_ok = true;
  bool focus_ok = true;
  bool visibility_query_fails = false;
  bool skip_taskbar = false;
  bool applied = false;
  WindowState placement{1280, 800, 10, 20, false, false, true, false};
  std::vector<std::string> calls;
  std::vector<std::string> scripts;
};

// Models an entry with three states: on (registered), kept but switched off (switched_off), and
// absent (neither flag set).
class FakeAutostart : public Autostart {
 public:
  bool enable() override {
    ++enables;
    if (fail_enable) return false;
    registered = true;
    switched_off = false;
    return true;
  }
  bool disable() override {
    ++disables;
    registered = false;
    switched_off = true;
    return true;
  }
  std::optional<bool> is_enabled() override {
    if (query_fails) return std::nullopt;
    return registered;
  }
  // Tells a recorded "no" from no record at all: after disable() the answer is false, while a new
  // object gives no value, as does a failing query.
  std::optional<bool> recorded_choice() override {
    if (query_fails) return std::nullopt;
    if (registered) return true;
    if (switched_off) return false;
    return std::nullopt;
  }
  bool registered = false;
  bool switched_off = false;  // an entry kept, switched off
  bool query_fails = false;
  bool fail_enable = false;
  int enables = 0;
  int disables = 0;
};

class FakePlatform : public Platform {
 public:
  explicit FakePlatform(std::filesystem::path root) : root_(std::move(root)) {}
  bool no_user_files_dir = false;

  std::optional<std::filesystem::path> roaming_dir() override {
    if (no_roaming) return std::nullopt;
    return root_ / "roaming";
  }
  std::filesystem::path data_dir() override { return root_ / "data"; }
  std::filesystem::path config_dir() override { return root_ / "config"; }
  std::filesystem::path log_dir() override { return root_ / "logs"; }
  std::filesystem::path executable_path() override { return root_ / "bin" / "tunevara"; }
  std::optional<std::filesystem::path> user_files_dir() override {
    if (no_user_files_dir) return std::nullopt;
    return root_ / "Téléchargements";
  }
  bool self_update_allowed() override { return !package_managed; }
  std::chrono::system_clock::time_point now() override { return clock; }

  // Runs fn at once on the calling thread instead of queueing it. Answers to the bridge therefore
  // arrive before dispatch returns, but work posted from a worker thread also runs on that thread.
  void post(std::function<void()> fn) override { fn(); }
  TimerId set_timeout(std::chrono::milliseconds delay, std::function<void()> fn) override {
    const TimerId id = next_timer++;
    // The delay is only stored, for tests that check it; run_timers ignores it.
    timers[id] = {delay, std::move(fn)};
    return id;
  }
  void clear_timeout(TimerId id) override { timers.erase(id); }
  // Runs every pending timer once.
  void run_timers() {
    // The batch is moved out first so that a callback can set a new timer without disturbing the
    // loop. The new timer waits for the next run, and clearing a timer of the current batch no
    // longer stops it.
    auto pending = std::move(timers);
    timers.clear();
    for (auto& [id, t] : pending) t.second();
  }

  Window* window(const std::string& label) override { return has_window && label == "main" ? &main : nullptr; }
  bool tray_shown() override { return tray_host; }
  bool create_tray(const std::vector<TrayItem>& menu, TrayHandlers handlers) override {
    tray_menu = menu;
    tray = std::move(handlers);
    return tray_ok;
  }
  Autostart& autostart() override { return autostart_; }
  void notify(const std::string& title, const std::string& body) override {
    notifications.push_back(title + "|" + body);
  }
  bool notifications_available() override { return true; }
  bool open_url(const std::string& url) override {
    opened.push_back(url);
    return true;
  }
  OsFacts os_facts() override { return {"linux", "12", "fr-FR"}; }
  bool request_exit(int code) override {
    exit_code = code;
    return true;
  }
  bool restart() override {
    restarted = true;
    return true;
  }
  AudioOutput* audio_output() override { return audio; }
  bool keep_screen_awake(bool on) override {
    screen_awake_calls.push_back(on);
    return screen_awake_available;
  }

  // A fixed start makes verdicts that depend on time repeatable; it moves only when a test changes
  // it.
  std::chrono::system_clock::time_point clock =
      std::chrono::system_clock::time_point(std::chrono::seconds(1'800'000'000));
  bool no_roaming = false;
  bool package_managed = false;
  bool has_window = true;
  bool tray_ok = true;
  bool tray_host = true;  // a notification-area host shows the tray icon
  FakeWindow main;
  FakeAutostart autostart_;
  std::vector<TrayItem> tray_menu;
  TrayHandlers tray;
  // Ordered by id, so timers fire in the order they were set: one of 500 ms set first runs before
  // one of 100 ms set second.
  std::map<TimerId, std::pair<std::chrono::milliseconds, std::function<void()>>> timers;
  TimerId next_timer = 1;
  std::vector<std::string> notifications;
  std::vector<std::string> opened;
  std::optional<int> exit_code;
  bool restarted = false;
  // Not owned: a test that sets it must keep the output alive. Null stands for no audio output.
  AudioOutput* audio = nullptr;
  bool screen_awake_available = true;
  std::vector<bool> screen_awake_calls;

 private:
  std::filesystem::path root_;
};

}  // namespace tv::testing
