#include "lib/startup.hpp"

#include <gtest/gtest.h>
#include <spdlog/sinks/ostream_sink.h>

#include <fstream>
#include <sstream>

#include "fake_platform.hpp"
#include "lib/json_file.hpp"
#include "lib/logging.hpp"

namespace tv {
namespace {

using nlohmann::json;

// Captures the log lines of one test.
class LogCapture {
 public:
  LogCapture() {
    auto sink = std::make_shared<spdlog::sinks::ostream_sink_mt>(out_);
    sink->set_pattern("%l|%v");
    logging::get()->sinks().push_back(sink);
    sink_ = sink;
  }
  ~LogCapture() {
    auto& sinks = logging::get()->sinks();
    sinks.erase(std::remove(sinks.begin(), sinks.end(), sink_), sinks.end());
  }
  std::string text() const { return out_.str(); }

 private:
  std::ostringstream out_;
  spdlog::sink_ptr sink_;
};

struct StartupCase {
  const char* name;
  std::optional<json> settings;  // settings.json before the launch (nullopt: none)
  bool registered;               // start at login registered before
  bool query_fails;
  std::vector<std::string> args;
  bool crash_loop;
  // Expectations.
  bool registered_after;
  json settings_after;
  std::vector<std::string> events;  // kept events, in order
  std::vector<std::string> lines;   // "level|text" lines
  bool shown;
};

const std::string kLaunchNormal = "info|App launch — is_autostart: false — crash_loop: false";
const std::string kLaunchAuto = "info|App launch — is_autostart: true — crash_loop: false";
const std::string kLaunchLoop = "info|App launch — is_autostart: false — crash_loop: true";
const std::string kFirst = "info|Autostart enabled by default on first run";
const std::string kLoop = "error|Crash loop detected (>=3 crashes in 60s) — disabling autostart";
const std::string kLoopTold = std::string("warning|") + startup::kLineCrashLoopTold;
const std::string kRepair = "warning|Autostart pref ON but OS state OFF — re-enabling (issue #771)";
const std::string kKeptAside =
    "error|settings.json is not a JSON object: kept aside as settings.json.unreadable-20270115T080000Z; starting with "
    "defaults";

// A fake platform with the stores and events that the start-up step works on.
struct StartupRig {
  explicit StartupRig(const std::filesystem::path& root, EventHub::Deliver deliver = nullptr,
                      std::function<void()> start_cleanup = nullptr)
      : platform(root),
        stores(platform),
        events(std::move(deliver)),
        ctx{platform, stores, events, std::move(start_cleanup)} {}
  testing::FakePlatform platform;
  StoreRegistry stores;
  EventHub events;
  StartupContext ctx;
};

class StartupTable : public ::testing::TestWithParam<StartupCase> {};

TEST_P(StartupTable, Runs) {
  const auto& c = GetParam();
  testing::TempDir dir;
  int cleanups = 0;
  StartupRig rig(dir.path(), nullptr, [&] { ++cleanups; });
  auto& platform = rig.platform;
  platform.autostart_.registered = c.registered;
  platform.autostart_.query_fails = c.query_fails;
  if (c.settings) {
    std::filesystem::create_directories(platform.data_dir());
    std::ofstream(platform.data_dir() / "settings.json") << c.settings->dump();
  }
  LogCapture log;

  auto settings = run_startup_step(rig.ctx, c.args, c.crash_loop);
  settings->save();

  EXPECT_EQ(platform.autostart_.registered, c.registered_after);
  EXPECT_EQ(*read_json_object(platform.data_dir() / "settings.json"), c.settings_after);
  EXPECT_EQ(rig.events.kept_events(), c.events);
  std::string expected_lines;
  for (const auto& l : c.lines) expected_lines += l + "\n";
  EXPECT_EQ(log.text(), expected_lines);
  EXPECT_EQ(platform.main.visible, c.shown);
  EXPECT_EQ(platform.main.skip_taskbar, !c.shown && startup::is_autostart_launch(c.args));
  EXPECT_EQ(cleanups, 1);
  ASSERT_EQ(platform.tray_menu.size(), 4u);
}

// One field a line keeps the table readable.
// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Startup, StartupTable,
    ::testing::Values(StartupCase{"first_run_by_hand",
                                  std::nullopt,
                                  false,
                                  false,
                                  {},
                                  false,
                                  true,
                                  json{{"first_run_done", true}},
                                  {"autostart:first-enable-toast"},
                                  {kLaunchNormal, kFirst},
                                  true},
                      StartupCase{"first_run_already_registered",
                                  std::nullopt,
                                  true,
                                  false,
                                  {},
                                  false,
                                  true,
                                  json{{"first_run_done", true}},
                                  {"autostart:first-enable-toast"},
                                  {kLaunchNormal},
                                  true},
                      StartupCase{"first_run_query_fails",
                                  std::nullopt,
                                  false,
                                  true,
                                  {},
                                  false,
                                  true,
                                  json{{"first_run_done", true}},
                                  {"autostart:first-enable-toast"},
                                  {kLaunchNormal, kFirst, kRepair},
                                  true},
                      StartupCase{"first_run_with_crash_loop",
                                  std::nullopt,
                                  false,
                                  false,
                                  {},
                                  true,
                                  false,
                                  json{{"first_run_done", true}, {"autostart_enabled", false}},
                                  {"autostart:first-enable-toast", "app:crash-loop-detected"},
                                  {kLaunchLoop, kLoop, kLoopTold},
                                  true},
                      StartupCase{"crash_loop_disables",
                                  json{{"first_run_done", true}, {"autostart_enabled", true}},
                                  true,
                                  false,
                                  {},
                                  true,
                                  false,
                                  json{{"first_run_done", true}, {"autostart_enabled", false}},
                                  {"app:crash-loop-detected"},
                                  {kLaunchLoop, kLoop, kLoopTold},
                                  true},
                      StartupCase{"user_said_no_is_respected",
                                  json{{"first_run_done", true}, {"autostart_enabled", false}},
                                  false,
                                  false,
                                  {},
                                  false,
                                  false,
                                  json{{"first_run_done", true}, {"autostart_enabled", false}},
                                  {},
                                  {kLaunchNormal},
                                  true},
                      StartupCase{"wish_true_registration_lost",
                                  json{{"first_run_done", true}, {"autostart_enabled", true}},
                                  false,
                                  false,
                                  {},
                                  false,
                                  true,
                                  json{{"first_run_done", true}, {"autostart_enabled", true}},
                                  {},
                                  {kLaunchNormal, kRepair},
                                  true},
                      StartupCase{"no_wish_registration_lost",
                                  json{{"first_run_done", true}},
                                  false,
                                  false,
                                  {},
                                  false,
                                  true,
                                  json{{"first_run_done", true}},
                                  {},
                                  {kLaunchNormal, kRepair},
                                  true},
                      StartupCase{"non_boolean_wish_counts_as_none",
                                  json{{"first_run_done", "yes"}, {"autostart_enabled", "no"}},
                                  false,
                                  false,
                                  {},
                                  false,
                                  true,
                                  json{{"first_run_done", "yes"}, {"autostart_enabled", "no"}},
                                  {},
                                  {kLaunchNormal, kRepair},
                                  true},
                      StartupCase{"first_run_done_false_counts_as_done",
                                  json{{"first_run_done", false}},
                                  true,
                                  false,
                                  {},
                                  false,
                                  true,
                                  json{{"first_run_done", false}},
                                  {},
                                  {kLaunchNormal},
                                  true},
                      StartupCase{"autostart_launch_stays_hidden",
                                  json{{"first_run_done", true}},
                                  true,
                                  false,
                                  {"--foo", "--autostart"},
                                  false,
                                  true,
                                  json{{"first_run_done", true}},
                                  {"audio:autoresume-on-boot"},
                                  {kLaunchAuto},
                                  false},
                      StartupCase{"autostart_prefix_is_not_autostart",
                                  json{{"first_run_done", true}},
                                  true,
                                  false,
                                  {"--autostart=1", "--AUTOSTART"},
                                  false,
                                  true,
                                  json{{"first_run_done", true}},
                                  {},
                                  {kLaunchNormal},
                                  true},
                      StartupCase{"malformed_settings_is_a_first_run",
                                  json("not an object"),
                                  true,
                                  false,
                                  {},
                                  false,
                                  true,
                                  json{{"first_run_done", true}},
                                  {"autostart:first-enable-toast"},
                                  {kLaunchNormal, kKeptAside},
                                  true}),
    [](const auto& param_info) { return std::string(param_info.param.name); });
// clang-format on

TEST(Startup, UnreadableSettingsAreKeptAsideBeforeStartingWithDefaults) {
  for (const std::string original : {"{\"autostart_enabled\": false,", "[1, 2]", ""}) {
    testing::TempDir dir;
    StartupRig rig(dir.path());
    std::filesystem::create_directories(rig.platform.data_dir());
    std::ofstream(rig.platform.data_dir() / "settings.json") << original;
    run_startup_step(rig.ctx, {}, false);
    const auto aside = rig.platform.data_dir() / "settings.json.unreadable-20270115T080000Z";
    EXPECT_EQ(read_text(aside), original);
    EXPECT_EQ(*read_json_object(rig.platform.data_dir() / "settings.json"), json({{"first_run_done", true}}));
  }
}

TEST(Startup, KeptEventsReachTheFirstListenerOnce) {
  testing::TempDir dir;
  std::vector<std::string> scripts;
  StartupRig rig(dir.path(), [&](const std::string& s) { scripts.push_back(s); });
  auto& events = rig.events;
  run_startup_step(rig.ctx, {"--autostart"}, true);
  EXPECT_TRUE(scripts.empty());
  events.listen("app:crash-loop-detected", 7);
  ASSERT_EQ(scripts.size(), 1u);
  EXPECT_NE(scripts[0].find("runCallback(7,"), std::string::npos);
  EXPECT_NE(scripts[0].find("\"event\":\"app:crash-loop-detected\""), std::string::npos);
  events.listen("app:crash-loop-detected", 8);  // a second listener gets no replay
  EXPECT_EQ(scripts.size(), 1u);
  events.listen("autostart:first-enable-toast", 9);
  events.listen("audio:autoresume-on-boot", 10);
  EXPECT_EQ(scripts.size(), 3u);
  EXPECT_EQ(events.kept_count(), 0u);
}

TEST(Startup, FailuresStopStartUp) {
  testing::TempDir dir;
  {
    StartupRig rig(dir.path());
    rig.platform.tray_ok = false;
    EXPECT_THROW(run_startup_step(rig.ctx, {}, false), StartupError);
  }
  {
    StartupRig rig(dir.path());
    rig.platform.has_window = false;
    EXPECT_THROW(run_startup_step(rig.ctx, {}, false), StartupError);
  }
  {
    StartupRig rig(dir.path());
    rig.platform.main.show_ok = false;
    EXPECT_THROW(run_startup_step(rig.ctx, {}, false), StartupError);
    // On a login start the window is not shown, so the same failure does not matter.
    EXPECT_NO_THROW(run_startup_step(rig.ctx, {"--autostart"}, false));
  }
}

TEST(Tray, MenuOrderAndHandlers) {
  testing::TempDir dir;
  testing::FakePlatform platform(dir.path());
  std::vector<std::string> scripts;
  EventHub events([&](const std::string& s) { scripts.push_back(s); });
  const auto menu = startup::tray_menu();
  ASSERT_EQ(menu.size(), 4u);
  EXPECT_EQ(menu[0].id, "play_pause");
  EXPECT_EQ(menu[0].label, "Lecture / Pause");
  EXPECT_TRUE(menu[1].id.empty());
  EXPECT_EQ(menu[2].label, "Afficher Tunevara");
  EXPECT_EQ(menu[3].label, "Quitter");

  events.listen("tray-play-pause", 3);
  on_tray_menu(platform, events, "play_pause");
  EXPECT_EQ(scripts.size(), 1u);
  on_tray_menu(platform, events, "show");
  EXPECT_TRUE(platform.main.visible);
  on_tray_menu(platform, events, "unknown");
  on_tray_menu(platform, events, "quit");
  EXPECT_EQ(platform.exit_code, 0);

  // The primary click toggles; a failed visibility query shows.
  on_tray_primary_click(platform);
  EXPECT_FALSE(platform.main.visible);
  on_tray_primary_click(platform);
  EXPECT_TRUE(platform.main.visible);
  platform.main.visibility_query_fails = true;
  platform.main.visible = false;
  on_tray_primary_click(platform);
  EXPECT_TRUE(platform.main.visible);
}

}  // namespace
}  // namespace tv
