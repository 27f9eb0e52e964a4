// The host's life from start to end: which ends count towards a crash loop, how a
// restart the host makes itself keeps the music and the window as they were, and
// what the owner is told when the guard reacts.
#include <gtest/gtest.h>

#include <fstream>

#include "fake_platform.hpp"
#include "lib/boot_crash.hpp"
#include "lib/json_file.hpp"
#include "lib/services.hpp"
#include "lib/startup.hpp"

namespace tv {
namespace {

using nlohmann::json;

// One launch of the host on a shared profile: bookkeeping, then an end.
struct Launch {
  testing::FakePlatform& platform;
  testing::NoHttp http;
  Host host;
  explicit Launch(testing::FakePlatform& p) : platform(p), host(p, http, HostOptions{}) {}
};

enum class End { Quit, HandOver, UpdateRestart, Crash };

struct CountCase {
  const char* name;
  std::vector<End> ends;  // launches within a few seconds, each ending so
  bool verdict;           // the crash-loop verdict of the launch after them
};

class GuardCounting : public ::testing::TestWithParam<CountCase> {};

TEST_P(GuardCounting, OnlyLaunchesThatDidNotEndCleanlyCount) {
  const auto& c = GetParam();
  testing::TempDir dir;
  testing::FakePlatform platform(dir.path());
  for (const End end : c.ends) {
    platform.clock += std::chrono::seconds(3);
    Launch launch(platform);
    launch.host.register_commands();
    launch.host.boot_crash_bookkeeping();
    switch (end) {
      case End::Quit:
        launch.host.on_exit();
        break;
      case End::HandOver:
        launch.host.forget_launch();  // main() after handing over to the running copy
        break;
      case End::UpdateRestart: {
        json out;
        launch.host.bridge().dispatch("plugin:process|restart", json::object(), {"main", "tunevara://localhost"},
                                      Reply([&](bool, const json& v) { out = v; }));
        platform.run_timers();
        EXPECT_TRUE(platform.restarted);
        launch.host.on_exit();  // main() once the loop has ended
        break;
      }
      case End::Crash:
        break;  // killed: nothing runs
    }
  }
  platform.clock += std::chrono::seconds(3);
  Launch next(platform);
  EXPECT_EQ(next.host.boot_crash_bookkeeping(), c.verdict);
}

INSTANTIATE_TEST_SUITE_P(
    Lifecycle, GuardCounting,
    ::testing::Values(
        CountCase{"three_crashes", {End::Crash, End::Crash, End::Crash}, true},
        // The owner starts it three times while it runs, then quits and starts it again.
        CountCase{"quick_launches_then_quit", {End::HandOver, End::HandOver, End::HandOver, End::Quit}, false},
        CountCase{"restarts_into_updates", {End::UpdateRestart, End::UpdateRestart, End::UpdateRestart}, false},
        CountCase{"clean_ends_between_crashes", {End::Crash, End::Quit, End::Crash, End::HandOver, End::Quit}, false},
        CountCase{"crashes_around_clean_ends", {End::Crash, End::Quit, End::Crash, End::HandOver, End::Crash}, true}),
    [](const auto& param_info) { return std::string(param_info.param.name); });

TEST(Lifecycle, ACleanEndTakesBackOnlyItsOwnEntry) {
  testing::TempDir dir;
  const auto file = boot_crash::file_in(dir.path());
  std::filesystem::create_directories(file->parent_path());
  // Two launches in the same second: one entry each; a clean end removes one.
  std::ofstream(*file) << "[100,200,200,300]";
  boot_crash::forget_launch(file, 200);
  EXPECT_EQ(read_text(*file), "[100,200,300]");
  boot_crash::forget_launch(file, 999);  // already gone (cleared after 30 s): nothing changes
  EXPECT_EQ(read_text(*file), "[100,200,300]");
  std::ofstream(*file, std::ios::trunc) << "[300]";
  boot_crash::forget_launch(file, 300);
  EXPECT_FALSE(std::filesystem::exists(*file));
}

class RestartTest : public ::testing::Test {
 protected:
  RestartTest() : host(platform, http, HostOptions{}) { host.register_commands(); }
  json call(const std::string& cmd, const json& args = json::object()) {
    json out;
    host.bridge().dispatch(cmd, args, {"main", "tunevara://localhost"}, Reply([&](bool ok, const json& v) {
                             out = ok ? json{{"ok", v}} : json{{"error", v}};
                           }));
    return out;
  }
  testing::TempDir dir;
  testing::FakePlatform platform{dir.path()};
  testing::NoHttp http;
  Host host;
};

TEST_F(RestartTest, ThePageSavesItsPlaceBeforeTheHostRestarts) {
  call("plugin:event|listen", {{"event", startup::kEventWillRestart}, {"handler", 4}});
  platform.main.visible = false;  // hidden in the tray
  call("plugin:process|restart");
  ASSERT_EQ(platform.main.scripts.size(), 1u);
  EXPECT_NE(platform.main.scripts[0].find("app:will-restart"), std::string::npos);
  ASSERT_EQ(platform.timers.size(), 1u);
  EXPECT_EQ(platform.timers.begin()->second.first, Host::kRestartAckTimeout);
  // The page answers: the host leaves the webview time to write its storage, then restarts.
  call(startup::kCommandReadyToRestart);
  ASSERT_EQ(platform.timers.size(), 1u);
  EXPECT_EQ(platform.timers.begin()->second.first, Host::kStorageSettle);
  EXPECT_FALSE(platform.restarted);
  platform.run_timers();
  EXPECT_TRUE(platform.restarted);
  EXPECT_EQ(host.restart_note(), "hidden");
  // The placement was saved, hidden, for the new process.
  EXPECT_EQ(read_json_object(host.window_state_file())->at("main").at("visible"), false);
}

TEST_F(RestartTest, APageThatDoesNotAnswerDoesNotStopTheRestart) {
  call("plugin:event|listen", {{"event", startup::kEventWillRestart}, {"handler", 4}});
  platform.main.visible = true;
  call("plugin:process|restart");
  call("plugin:process|restart");  // asked twice: one restart
  ASSERT_EQ(platform.timers.size(), 1u);
  platform.run_timers();
  EXPECT_TRUE(platform.restarted);
  EXPECT_EQ(host.restart_note(), "shown");
  EXPECT_EQ(call(startup::kCommandReadyToRestart), (json{{"ok", nullptr}}));  // late: nothing more happens
  EXPECT_TRUE(platform.timers.empty());
}

// A fake platform with the stores and events that the start-up step works on.
struct Rig {
  explicit Rig(const std::filesystem::path& root)
      : platform(root), stores(platform), events(nullptr), ctx{platform, stores, events, nullptr} {}
  testing::FakePlatform platform;
  StoreRegistry stores;
  EventHub events;
  StartupContext ctx;
};

TEST(Lifecycle, ARestartComesBackAsItLeft) {
  struct Case {
    std::vector<std::string> args;
    bool shown;
  };
  for (const Case& c : {Case{{}, false}, Case{{}, true}, Case{{"--autostart"}, false}, Case{{"--autostart"}, true}}) {
    testing::TempDir dir;
    Rig rig(dir.path());
    rig.platform.autostart_.registered = true;
    std::filesystem::create_directories(rig.platform.data_dir());
    std::ofstream(rig.platform.data_dir() / "settings.json") << R"({"first_run_done": true})";
    run_startup_step(rig.ctx, c.args, false, startup::RestartNote{c.shown});
    EXPECT_EQ(rig.platform.main.visible, c.shown);
    // The page resumes what played; a restart is not a login start.
    EXPECT_EQ(rig.events.kept_events(), std::vector<std::string>{"audio:resume-after-restart"});
    EXPECT_EQ(rig.platform.main.skip_taskbar, !c.args.empty());
  }
  EXPECT_EQ(startup::parse_restart_note("hidden")->window_shown, false);
  EXPECT_EQ(startup::parse_restart_note("shown")->window_shown, true);
  EXPECT_FALSE(startup::parse_restart_note("yes"));
  EXPECT_FALSE(startup::parse_restart_note(nullptr));
}

TEST(Lifecycle, TheOwnerIsToldWhenTheGuardReacts) {
  testing::TempDir dir;
  Rig rig(dir.path());
  rig.platform.autostart_.registered = true;
  std::filesystem::create_directories(rig.platform.data_dir());
  std::ofstream(rig.platform.data_dir() / "settings.json") << R"({"first_run_done": true})";
  run_startup_step(rig.ctx, {}, true);
  EXPECT_FALSE(rig.platform.autostart_.registered);
  ASSERT_EQ(rig.platform.notifications.size(), 1u);
  EXPECT_EQ(rig.platform.notifications[0], std::string(startup::kCrashLoopTitle) + "|" + startup::kCrashLoopBody);
  EXPECT_NE(rig.platform.notifications[0].find("Paramètres → Démarrage"), std::string::npos);
  EXPECT_EQ(rig.events.kept_events(), std::vector<std::string>{"app:crash-loop-detected"});
}

// settings.json unreadable (kept aside, defaults apply): the first-run policy must not
// override a choice the autostart entry still records.
struct WishCase {
  const char* name;
  bool registered;    // entry present and on
  bool switched_off;  // entry present, switched off (Hidden=true)
  bool registered_after;
  std::optional<bool> wish_after;
  bool toast;
};

class WishRecovery : public ::testing::TestWithParam<WishCase> {};

TEST_P(WishRecovery, TheEntryKeepsTheOwnersChoice) {
  const auto& c = GetParam();
  testing::TempDir dir;
  Rig rig(dir.path());
  rig.platform.autostart_.registered = c.registered;
  rig.platform.autostart_.switched_off = c.switched_off;
  std::filesystem::create_directories(rig.platform.data_dir());
  std::ofstream(rig.platform.data_dir() / "settings.json") << "{\"autostart_enabled\": fal";
  auto settings = run_startup_step(rig.ctx, {}, false);
  EXPECT_EQ(rig.platform.autostart_.registered, c.registered_after);
  const auto wish = settings->get("autostart_enabled");
  EXPECT_EQ(wish ? std::optional<bool>(wish->get<bool>()) : std::nullopt, c.wish_after);
  const auto kept = rig.events.kept_events();
  EXPECT_EQ(std::find(kept.begin(), kept.end(), "autostart:first-enable-toast") != kept.end(), c.toast);
  // And the next launch, with the settings now readable, leaves it as it is.
  settings->save();
  Rig again(dir.path());
  again.platform.autostart_ = rig.platform.autostart_;
  run_startup_step(again.ctx, {}, false);
  EXPECT_EQ(again.platform.autostart_.registered, c.registered_after);
}

INSTANTIATE_TEST_SUITE_P(Lifecycle, WishRecovery,
                         ::testing::Values(WishCase{"owner_said_no", false, true, false, false, false},
                                           WishCase{"owner_said_yes", true, false, true, std::nullopt, true},
                                           WishCase{"no_entry_is_a_first_run", false, false, true, std::nullopt, true}),
                         [](const auto& param_info) { return std::string(param_info.param.name); });

}  // namespace
}  // namespace tv
