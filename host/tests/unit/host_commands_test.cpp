/*
 * Drives a Host through its command bridge the way the page would, with FakePlatform and NoHttp
 * behind it. Each test gets a new host over an empty temporary folder. The fixture's call helper
 * dispatches a command and returns the answer as JSON, which the test compares along with what the
 * fake platform recorded or what was written to disk. An update check that runs on a worker thread
 * is awaited through a promise instead. The French texts are part of what is compared.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <future>

#include "fake_platform.hpp"
#include "lib/boot_crash.hpp"
#include "lib/json_file.hpp"
#include "lib/services.hpp"

namespace tv {
namespace {

using nlohmann::json;

// The tests' update key (its secret key signs the updater fixtures).
std::string test_pubkey() {
  return *read_text(std::filesystem::path(TV_FIXTURES_DIR) / "updater" / "test.pub.b64");
}

class HostTest : public ::testing::Test {
 protected:
  // The key is a parameter so that a derived fixture can build the same host with another one.
  explicit HostTest(std::string pubkey = test_pubkey())
      : host(platform, http,
             HostOptions{{},
                         "https://r.test/{{target}}",
                         std::move(pubkey),
                         "tunevara.app",
                         false,
                         nullptr,
                         "",
                         "tunevara://localhost",
                         std::nullopt}) {
    host.register_commands();
  }
  // {"ok": value} or {"error": text}
  json call(const std::string& cmd, const json& args = json::object(),
            const std::string& origin = "tunevara://localhost") {
    json out;
    // The reply writes to a local by reference, so this helper suits only commands that answer
    // before dispatch returns. A command that answers later from another thread needs its own
    // promise, as in the updater test below.
    host.bridge().dispatch(cmd, args, {"main", origin}, Reply([&](bool ok, const json& v) {
                             out = ok ? json{{"ok", v}} : json{{"error", v}};
                           }));
    return out;
  }
  // The order of these members matters: platform takes its root from dir, and host is built on
  // platform and http. Destruction runs the other way, so the folder is removed last.
  testing::TempDir dir;
  testing::FakePlatform platform{dir.path()};
  testing::NoHttp http;
  Host host;
};

TEST_F(HostTest, HostCommands) {
  EXPECT_EQ(call("get_app_version"), (json{{"ok", "0.1.0"}}));
  EXPECT_EQ(call("quit_app"), (json{{"ok", nullptr}}));
  EXPECT_EQ(platform.exit_code, 0);
  EXPECT_EQ(call("unknown_command"), (json{{"error", "Commande inconnue : unknown_command"}}));
  // A known command is still refused when it comes from a foreign origin. The 17 counts bytes:
  // "Commande refusée" has 16 characters, and the é takes two bytes in UTF-8.
  EXPECT_EQ(call("get_app_version", json::object(), "https://evil.example")["error"].get<std::string>().substr(0, 17),
            "Commande refusée");
}

TEST_F(HostTest, SafeModeFollowsTheBootCrashFile) {
  const auto file = *host.boot_crash_file();
  const auto now = seconds_since_epoch(platform.clock);
  EXPECT_EQ(call("is_safe_mode"), (json{{"ok", false}}));  // no file
  std::filesystem::create_directories(file.parent_path());
  // None of these may switch safe mode on: an empty file, an object instead of a list, a list
  // holding a fraction, and a valid list with two recent launches, one short of the limit.
  for (const std::string& content : {std::string(""), std::string("{}"), std::string("[1.5, 2, 3]"),
                                     "[" + std::to_string(now - 1) + "," + std::to_string(now - 2) + "]"}) {
    std::ofstream(file, std::ios::trunc) << content;
    EXPECT_EQ(call("is_safe_mode"), (json{{"ok", false}})) << content;
  }
  // Three launches within the last three seconds reach the limit.
  std::ofstream(file, std::ios::trunc) << boot_crash::serialize({now - 3, now - 2, now - 1});
  EXPECT_EQ(call("is_safe_mode"), (json{{"ok", true}}));
  EXPECT_EQ(call("clear_boot_crashes"), (json{{"ok", nullptr}}));
  EXPECT_FALSE(std::filesystem::exists(file));
  EXPECT_EQ(call("clear_boot_crashes"), (json{{"ok", nullptr}}));  // missing file is fine
  // Without a roaming folder there is no place for the file, and the answer is a plain false, not
  // an error.
  platform.no_roaming = true;
  EXPECT_EQ(call("is_safe_mode"), (json{{"ok", false}}));
}

// The clock does not move between these calls, so the launches share one timestamp and must still
// count separately: the calls find 0, 1, 2 and 3 earlier entries.
TEST_F(HostTest, LaunchBookkeepingTestsBeforeRecording) {
  EXPECT_FALSE(host.boot_crash_bookkeeping());
  EXPECT_FALSE(host.boot_crash_bookkeeping());
  EXPECT_FALSE(host.boot_crash_bookkeeping());
  EXPECT_TRUE(host.boot_crash_bookkeeping());  // the fourth sees three before it
}

TEST_F(HostTest, StoreCommandSetOverTheBridge) {
  // The rid returned by load is the handle that the later store calls pass back.
  const auto rid = call("plugin:store|load", {{"path", "settings.json"}, {"options", json::object()}})["ok"];
  ASSERT_TRUE(rid.is_number());
  EXPECT_EQ(call("plugin:store|set", {{"rid", rid}, {"key", "autostart_enabled"}, {"value", false}}),
            (json{{"ok", nullptr}}));
  // The answer is a pair of value and found flag, so a stored false or null can be told from a
  // missing key.
  EXPECT_EQ(call("plugin:store|get", {{"rid", rid}, {"key", "autostart_enabled"}}), (json{{"ok", {false, true}}}));
  EXPECT_EQ(call("plugin:store|get", {{"rid", rid}, {"key", "absent"}}), (json{{"ok", {nullptr, false}}}));
  EXPECT_EQ(call("plugin:store|has", {{"rid", rid}, {"key", "autostart_enabled"}}), (json{{"ok", true}}));
  EXPECT_EQ(call("plugin:store|length", {{"rid", rid}}), (json{{"ok", 1}}));
  EXPECT_EQ(call("plugin:store|keys", {{"rid", rid}}), (json{{"ok", {"autostart_enabled"}}}));
  // The arrays are spelled out because nlohmann::json would read a braced list of pairs that start
  // with a string as an object.
  EXPECT_EQ(call("plugin:store|entries", {{"rid", rid}}),
            (json{{"ok", json::array({json::array({"autostart_enabled", false})})}}));
  EXPECT_EQ(call("plugin:store|save", {{"rid", rid}}), (json{{"ok", nullptr}}));
  // Reads the file itself, which shows that save reached the disk under the data folder and not
  // just the store in memory.
  EXPECT_EQ(*read_json_object(platform.data_dir() / "settings.json"), (json{{"autostart_enabled", false}}));
  EXPECT_EQ(call("plugin:store|get_store", {{"path", "settings.json"}})["ok"].is_number(), true);
  EXPECT_EQ(call("plugin:store|delete", {{"rid", rid}, {"key", "autostart_enabled"}}), (json{{"ok", true}}));
  EXPECT_EQ(call("plugin:resources|close", {{"rid", rid}}), (json{{"ok", nullptr}}));
  // Once closed, the rid is no longer valid, and using it is an error and not an empty store.
  EXPECT_TRUE(call("plugin:store|length", {{"rid", rid}}).contains("error"));
  // A path that climbs out with ".." is refused.
  EXPECT_TRUE(call("plugin:store|load", {{"path", "../../escape.json"}}).contains("error"));
  EXPECT_TRUE(call("plugin:store|set", {{"rid", "x"}, {"key", "k"}}).contains("error"));
}

TEST_F(HostTest, OpenerOnlyOpensWebAndMailAddresses) {
  for (const char* url : {"https://tunevara.app/aide", "http://example.com", "mailto:support@tunevara.app"}) {
    EXPECT_EQ(call("plugin:opener|open_url", {{"url", url}}), (json{{"ok", nullptr}})) << url;
  }
  // The last two are near misses: the app's own scheme is not for opening outside, and
  // "https:evil" has an accepted scheme but lacks the "//".
  for (const char* url : {"file:///etc/passwd", "javascript:alert(1)", "smb://share", "/usr/bin/xterm",
                          "tunevara://localhost/", "https:evil"}) {
    EXPECT_TRUE(call("plugin:opener|open_url", {{"url", url}}).contains("error")) << url;
  }
  // Just the three accepted addresses reached the platform; the refused ones were stopped before
  // it.
  EXPECT_EQ(platform.opened.size(), 3u);
}

TEST_F(HostTest, CloseHidesInTheTrayOnlyWhereATrayIsShown) {
  for (const bool tray_host : {true, false}) {
    platform.tray_host = tray_host;
    platform.main.visible = true;
    // Both rounds share one window, so the log of the first must go before the second is compared.
    platform.main.calls.clear();
    EXPECT_EQ(call("plugin:window|close"), (json{{"ok", nullptr}}));
    // Without a tray to come back from, the window is minimised: still reachable.
    EXPECT_EQ(platform.main.calls, (std::vector<std::string>{tray_host ? "hide" : "minimize"})) << tray_host;
    // FakeWindow keeps visible true when minimised, so this flag separates the two outcomes.
    EXPECT_EQ(platform.main.visible, !tray_host);
  }
}

TEST_F(HostTest, ServicesAnswer) {
  EXPECT_EQ(call("plugin:autostart|is_enabled"), (json{{"ok", false}}));
  EXPECT_EQ(call("plugin:autostart|enable"), (json{{"ok", nullptr}}));
  EXPECT_EQ(call("plugin:autostart|is_enabled"), (json{{"ok", true}}));
  EXPECT_EQ(call("plugin:notification|is_permission_granted"), (json{{"ok", true}}));
  call("plugin:notification|notify", {{"options", {{"title", "Tunevara"}, {"body", "Bonjour"}}}});
  EXPECT_EQ(platform.notifications, (std::vector<std::string>{"Tunevara|Bonjour"}));
  EXPECT_EQ(call("plugin:os|platform"), (json{{"ok", "linux"}}));
  EXPECT_EQ(call("plugin:os|locale"), (json{{"ok", "fr-FR"}}));
  EXPECT_EQ(call("plugin:window-state|filename"), (json{{"ok", ".window-state.json"}}));
  platform.main.visible = true;
  EXPECT_EQ(call("plugin:window|close"), (json{{"ok", nullptr}}));
  EXPECT_FALSE(platform.main.visible);  // close hides
  EXPECT_EQ(call("plugin:window|is_visible"), (json{{"ok", false}}));
  // FakePlatform knows only the window "main"; another label must give an error and not fall back
  // to it.
  EXPECT_TRUE(call("plugin:window|show", {{"label", "other"}}).contains("error"));
  EXPECT_EQ(call("plugin:process|restart"), (json{{"ok", nullptr}}));
  platform.run_timers();  // no page listens: a moment for the answer, then the restart
  EXPECT_TRUE(platform.restarted);
}

TEST_F(HostTest, KeepScreenAwakeReachesThePlatform) {
  EXPECT_EQ(call("keep_screen_awake", {{"on", true}}), (json{{"ok", true}}));
  EXPECT_EQ(call("keep_screen_awake", {{"on", false}}), (json{{"ok", true}}));
  // The flag must be a JSON boolean: a missing value, a text and the number 1 are refused, not
  // converted.
  for (const json& bad : {json::object(), json{{"on", "yes"}}, json{{"on", 1}}}) {
    EXPECT_TRUE(call("keep_screen_awake", bad).contains("error")) << bad.dump();
  }
  // Two entries for five calls: the bad arguments never reached the platform.
  EXPECT_EQ(platform.screen_awake_calls, (std::vector<bool>{true, false}));
  platform.screen_awake_available = false;
  // A platform that cannot do it is reported as a false result, not as an error.
  EXPECT_EQ(call("keep_screen_awake", {{"on", true}}), (json{{"ok", false}}));
}

TEST_F(HostTest, EventsOverTheBridge) {
  // The handler 42 is the page's callback number and appears in the script; the id returned is
  // what unlisten needs.
  const auto id =
      call("plugin:event|listen", {{"event", "tray-play-pause"}, {"target", {{"kind", "Any"}}}, {"handler", 42}})["ok"];
  ASSERT_TRUE(id.is_number());
  host.events().emit("tray-play-pause");
  // The event reaches the page as a script passed to the window's eval, which FakeWindow records.
  ASSERT_EQ(platform.main.scripts.size(), 1u);
  EXPECT_NE(platform.main.scripts[0].find("runCallback(42,"), std::string::npos);
  call("plugin:event|unlisten", {{"event", "tray-play-pause"}, {"eventId", id}});
  host.events().emit("tray-play-pause");
  // Still the one script from before: after unlisten the second emit adds nothing.
  EXPECT_EQ(platform.main.scripts.size(), 1u);
  EXPECT_TRUE(call("plugin:event|listen", {{"event", "x"}}).contains("error"));
}

TEST_F(HostTest, UpdaterCheckFailureIsAnError) {
  // check runs on a worker thread and answers through post(); NoHttp is offline.
  std::promise<json> answer;
  // FakePlatform runs posted work on the thread that posts it, so this reply is called on the
  // worker; the promise carries the answer back to the test.
  host.bridge().dispatch("plugin:updater|check", json::object(), {"main", "tunevara://localhost"},
                         Reply([&](bool ok, const json& v) {
                           answer.set_value(ok ? json{{"ok", v}} : json{{"error", v}});
                         }));
  auto f = answer.get_future();
  // The limit turns an answer that never comes into a failed test instead of a hang.
  ASSERT_EQ(f.wait_for(std::chrono::seconds(10)), std::future_status::ready);
  const auto v = f.get();
  ASSERT_TRUE(v.contains("error"));
  EXPECT_NE(v["error"].get<std::string>().find("impossible"), std::string::npos);
}

TEST_F(HostTest, PackageManagedCopyAnswersTheCheckWithoutFailing) {
  // This makes self_update_allowed() return false. The check then answers before dispatch returns,
  // which is why call is enough here and no promise is needed.
  platform.package_managed = true;
  const auto v = call("plugin:updater|check");
  ASSERT_TRUE(v.contains("ok")) << v;
  EXPECT_EQ(v["ok"]["available"], false);
  EXPECT_EQ(v["ok"]["packageManaged"], true);
  EXPECT_EQ(v["ok"]["message"], kPackageManagedText);
}

// A build without an update key: the check answers at once that updates are off,
// with the page's text and no error, and asks no server.
class HostWithoutUpdateKeyTest : public HostTest {
 protected:
  // The empty key is the one difference from the host that the other tests use.
  HostWithoutUpdateKeyTest() : HostTest("") {}
};

TEST_F(HostWithoutUpdateKeyTest, UpdateCheckSaysUpdatesAreOffWithoutFailing) {
  // Asked twice, because the first answer must not change the second.
  for (int i = 0; i < 2; ++i) {
    const auto v = call("plugin:updater|check");
    ASSERT_TRUE(v.contains("ok")) << v;
    EXPECT_EQ(v["ok"]["available"], false);
    EXPECT_EQ(v["ok"]["updatesOff"], true);
    EXPECT_EQ(v["ok"]["message"], kUpdatesOffText);
  }
}

}  // namespace
}  // namespace tv

namespace tv {
namespace {

// The name comes with a "../" in front; only its last part may be used, and the answer is the full
// path of the file written.
TEST_F(HostTest, SaveFileWritesTheBytesUnderACleanNameInTheUserFolder) {
  // "%PDF-1.4" in base64.
  const auto saved = call("save_file", {{"name", "../certificat-tunevara-TNV-1.pdf"}, {"data", "JVBERi0xLjQ="}});
  ASSERT_TRUE(saved.contains("ok")) << saved.dump();
  const std::filesystem::path path = saved["ok"].get<std::string>();
  EXPECT_EQ(path, dir.path() / "Téléchargements" / "certificat-tunevara-TNV-1.pdf");
  // Read in binary mode so that the comparison sees the exact bytes, with no line-end conversion.
  std::ifstream in(path, std::ios::binary);
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_EQ(bytes, "%PDF-1.4");
}

TEST_F(HostTest, SaveFileRefusals) {
  // Text that is not base64 gives an error of its own while the folder is available.
  EXPECT_EQ(call("save_file", {{"name", "a.pdf"}, {"data", "@@not base64@@"}}),
            (json{{"error", "Contenu du fichier illisible"}}));
  // A missing name is an error, even with valid data.
  EXPECT_TRUE(call("save_file", {{"data", "JVBERi0xLjQ="}}).contains("error"));
  // With name and data valid, the missing folder alone causes the refusal, and its text differs
  // from the one for unreadable content.
  platform.no_user_files_dir = true;
  EXPECT_EQ(call("save_file", {{"name", "a.pdf"}, {"data", "JVBERi0xLjQ="}}),
            (json{{"error", "Aucun dossier où enregistrer le fichier"}}));
}

}  // namespace
}  // namespace tv
