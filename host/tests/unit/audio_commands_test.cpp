/*
 * Drives the audio commands as the page would: a name and JSON arguments go through the host's
 * bridge to the audio engine, which acts on a fake output. The tests then look in three places:
 * the JSON reply, the state left in the fake output, and the event scripts sent to the main page.
 * The fixture has to connect the output and register the commands before a call is made; the last
 * test leaves the output out.
 */
#include <gtest/gtest.h>

#include "fake_audio_output.hpp"
#include "fake_platform.hpp"
#include "lib/assets.hpp"
#include "lib/services.hpp"

namespace tv {
namespace {

using nlohmann::json;

// The audio commands over the real bridge, with the fixture front end's files.
class AudioCommandsTest : public ::testing::Test {
 protected:
  // The output goes into the platform before the host is built on it: in AudioCommandsAbsent,
  // where no output is set, an audio command is unknown.
  AudioCommandsTest() {
    platform.audio = &output;
    HostOptions options;
    options.vendor_domain = "tunevara.app";
    options.media_host = "media.tunevara.app";
    options.assets = &assets;
    host = std::make_unique<Host>(platform, http, options);
    host->register_commands();
    // The page listens to every audio event.
    for (const char* e : {"audio:loaded", "audio:error", "audio:ended", "audio:crossfade-started",
                          "audio:crossfade-completed", "audio:position", "audio:device-lost"}) {
      host->events().listen(e, 7);
    }
  }
  // Wraps the reply as {"ok": value} or {"error": value}, so one comparison covers both outcome
  // and content. The callback writes to a local by reference, so the reply has to arrive before
  // dispatch returns.
  json call(const std::string& cmd, const json& args = json::object()) {
    json out;
    host->bridge().dispatch(cmd, args, {"main", "tunevara://localhost"}, Reply([&](bool ok, const json& v) {
                              out = ok ? json{{"ok", v}} : json{{"error", v}};
                            }));
    return out;
  }
  // Matches the serialized text, with no space after the colon. Scripts accumulate, so a test that
  // wants a fresh answer clears them first.
  bool delivered(const std::string& event) const {
    for (const auto& s : platform.main.scripts) {
      if (s.find("\"event\":\"" + event + "\"") != std::string::npos) return true;
    }
    return false;
  }

  // Order matters: platform is built from dir.path(), and host comes last so that it is destroyed
  // first, while the platform, output, assets and http it was given still exist.
  testing::TempDir dir;
  testing::FakePlatform platform{dir.path()};
  testing::FakeAudioOutput output;
  AssetServer assets{embedded_assets()};
  testing::NoHttp http;
  std::unique_ptr<Host> host;
};

TEST_F(AudioCommandsTest, EveryCommandReachesTheEngine) {
  const json loaded = call("plugin:audio|load", {{"deck", 0}, {"address", "/audio/test_tone.mp3"}, {"play", true}});
  ASSERT_TRUE(loaded.contains("ok")) << loaded;
  EXPECT_EQ(loaded["ok"]["deck"], 0);
  EXPECT_TRUE(output.decks[0].embedded);  // played from the asset table in memory
  EXPECT_TRUE(output.decks[0].playing);
  EXPECT_TRUE(delivered("audio:loaded"));

  // A command with nothing to return answers null under ok.
  EXPECT_EQ(call("plugin:audio|pause", {{"deck", 0}}), (json{{"ok", nullptr}}));
  EXPECT_TRUE(output.held);  // the output dips and stops where it stands
  EXPECT_EQ(call("plugin:audio|play", {{"deck", 0}}), (json{{"ok", nullptr}}));
  EXPECT_FALSE(output.held);
  EXPECT_TRUE(output.decks[0].playing);
  EXPECT_EQ(call("plugin:audio|seek", {{"deck", 0}, {"position", 10}}), (json{{"ok", nullptr}}));
  output.advance(0.5);  // once the dip is mixed
  ASSERT_FALSE(output.seeks.empty());
  EXPECT_DOUBLE_EQ(output.seeks.back().second, 10.0);

  const json armed = call("plugin:audio|arm", {{"address", "/audio/test_tone.mp3"}});
  EXPECT_EQ(armed["ok"]["deck"], 1);
  EXPECT_EQ(output.starts.size(), 1u);
  // A null address takes the armed track back: the deck is still 1, but there is no generation and
  // the planned start is gone.
  EXPECT_EQ(call("plugin:audio|arm", {{"address", nullptr}}), (json{{"ok", {{"deck", 1}, {"gen", nullptr}}}}));
  EXPECT_TRUE(output.starts.empty());

  EXPECT_EQ(call("plugin:audio|skip"), (json{{"ok", nullptr}}));
  EXPECT_NEAR(output.gain_at(0, output.processed_position(0) + audio::kRampLead + audio::kSkipRamp), audio::kSilence,
              1e-9);
  EXPECT_EQ(call("plugin:audio|cancel_fade")["ok"]["cancelled"], false);  // no fade running

  EXPECT_EQ(call("plugin:audio|set_volume", {{"volume", 1.7}}), (json{{"ok", nullptr}}));
  EXPECT_DOUBLE_EQ(output.volume, 1.0);
  EXPECT_EQ(call("plugin:audio|set_crossfade", {{"seconds", 6}}), (json{{"ok", nullptr}}));
  EXPECT_DOUBLE_EQ(host->audio()->crossfade(), 6.0);
  // Ten gains, one for each band; the outer two lie beyond the limits to show both ends being
  // clamped.
  const json gains = json::array({-30, 1, 2, 3, 4, 5, 6, 7, 8, 30});
  EXPECT_EQ(call("plugin:audio|set_equalizer", {{"gains", gains}}), (json{{"ok", nullptr}}));
  EXPECT_DOUBLE_EQ(output.equalizer.front(), -12.0);  // clamped to ±12 dB
  EXPECT_DOUBLE_EQ(output.equalizer.back(), 12.0);

  EXPECT_EQ(
      call("plugin:audio|output_devices"),
      (json{{"ok", json::array({{{"id", ""}, {"name", "Sortie par défaut"}}, {{"id", "hdmi"}, {"name", "HDMI"}}})}}));
  EXPECT_EQ(call("plugin:audio|set_output_device", {{"id", "hdmi"}}), (json{{"ok", nullptr}}));
  EXPECT_EQ(output.device, "hdmi");

  const json state = call("plugin:audio|state");
  // Deck 1 was armed and then disarmed without starting, so deck 0 is still the active one.
  EXPECT_EQ(state["ok"]["active"], 0);
  EXPECT_EQ(state["ok"]["crossfade"], 6.0);
  EXPECT_EQ(state["ok"]["decks"][0]["state"], "playing");
  EXPECT_EQ(state["ok"]["decks"][0]["address"], "/audio/test_tone.mp3");
}

// The whole reply is compared, so the wording of a message is part of what is tested.
TEST_F(AudioCommandsTest, BadArgumentsAnswerFrenchErrors) {
  struct Case {
    const char* cmd;
    json args;
    const char* error;
  };
  const Case cases[] = {
      {"plugin:audio|load", {{"deck", 2}, {"address", "/audio/test_tone.mp3"}}, "Argument « deck » : 0 ou 1 attendu"},
      {"plugin:audio|load", {{"deck", 0}}, "Argument manquant : address"},
      {"plugin:audio|seek", {{"deck", 0}, {"position", "x"}}, "Argument « position » : nombre attendu"},
      {"plugin:audio|set_volume", {{"volume", nullptr}}, "Argument « volume » : nombre attendu"},
      {"plugin:audio|set_equalizer", {{"gains", json::array({1, 2})}}, "L'égaliseur attend 10 bandes"},
      {"plugin:audio|set_equalizer", {{"gains", "flat"}}, "Argument « gains » : liste attendue"},
      {"plugin:audio|set_output_device", {{"id", "usb-9"}}, "Sortie audio introuvable : usb-9"},
      {"plugin:audio|arm", {{"address", 3}}, "Argument « address » : texte attendu"},
  };
  for (const auto& c : cases) EXPECT_EQ(call(c.cmd, c.args), (json{{"error", c.error}})) << c.cmd << " " << c.args;
}

// The load command itself succeeds for these addresses; the failure reaches the page as an event.
// Scripts are cleared in each round so that an earlier error cannot satisfy the check.
TEST_F(AudioCommandsTest, RefusedAndMissingAddressesGiveTheErrorEvent) {
  for (const char* address : {"/audio/nope.mp3", "https://evil.example/x.mp3", "file:///etc/passwd"}) {
    platform.main.scripts.clear();
    const json r = call("plugin:audio|load", {{"deck", 0}, {"address", address}, {"play", true}});
    ASSERT_TRUE(r.contains("ok")) << address;
    EXPECT_TRUE(delivered("audio:error")) << address;
    EXPECT_FALSE(output.decks[0].loaded) << address;
  }
}

// The deck is unloaded, not just paused, when a new page starts, so the old page's track does not
// play on under it.
TEST_F(AudioCommandsTest, ANewPageStartsFromSilence) {
  call("plugin:audio|load", {{"deck", 0}, {"address", "/audio/test_tone.mp3"}, {"play", true}});
  host->on_page_started();
  EXPECT_FALSE(output.decks[0].loaded);
}

TEST(AudioCommandsAbsent, WithoutNativeAudioTheCommandsAreUnknown) {
  testing::TempDir dir;
  testing::FakePlatform platform{dir.path()};
  testing::NoHttp http;
  Host host(platform, http, HostOptions{});
  host.register_commands();
  json out;
  host.bridge().dispatch("plugin:audio|state", json::object(), {"main", "tunevara://localhost"},
                         Reply([&](bool ok, const json& v) {
                           out = ok ? json{{"ok", v}} : json{{"error", v}};
                         }));
  EXPECT_EQ(out, (json{{"error", "Commande inconnue : plugin:audio|state"}}));
}

}  // namespace
}  // namespace tv
