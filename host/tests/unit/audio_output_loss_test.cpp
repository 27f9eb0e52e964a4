// A lost sound output is not a failed track: the engine keeps what plays and
// where, tries the output again with a growing wait, and goes on where it stood.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <limits>

#include "audio_engine_fixture.hpp"

namespace tv {
namespace {

using nlohmann::json;

int count(const std::vector<std::pair<std::string, json>>& events, const std::string& name) {
  int n = 0;
  for (const auto& e : events) n += e.first == name;
  return n;
}

TEST(AudioRetry, TheWaitDoublesUpToThirtySeconds) {
  const std::pair<double, double> cases[] = {
      {0, 1}, {1, 2}, {2, 4}, {4, 8}, {8, 16}, {16, 30}, {30, 30}, {std::numeric_limits<double>::quiet_NaN(), 1}};
  for (const auto& [previous, next] : cases) EXPECT_DOUBLE_EQ(audio::next_retry_delay(previous), next) << previous;
}

TEST_F(AudioEngineTest, ADecoderFailureFailsItsTrackAndASinkFailureFailsNone) {
  engine->load(0, "/audio/a.mp3", 0, true);
  engine->load(1, "/audio/b.mp3", 0, false);

  output.events.on_error(1, "données corrompues");  // the deck's own source or decoder
  EXPECT_EQ(engine->deck_state(1), DeckState::Failed);
  EXPECT_EQ(count(changes(), "audio:error"), 1);
  EXPECT_FALSE(engine->output_lost());
  EXPECT_DOUBLE_EQ(engine->retry_delay(), 0.0);

  output.lose_output();  // the sink or the sound server
  EXPECT_EQ(engine->deck_state(0), DeckState::Playing);
  EXPECT_EQ(count(changes(), "audio:error"), 1);  // none more
  EXPECT_TRUE(engine->output_lost());
  EXPECT_DOUBLE_EQ(engine->retry_delay(), 1.0);
  const json* lost = last("audio:output-lost");
  ASSERT_TRUE(lost);
  EXPECT_EQ((*lost)["message"],
            "Sortie audio indisponible : la musique reprendra d'elle-même dès que le son sera de retour");
  const json state = engine->state();
  EXPECT_TRUE(state["output"]["lost"].get<bool>());
  EXPECT_EQ(state["decks"][0]["state"], "playing");
}

TEST_F(AudioEngineTest, TheSameTrackGoesOnWhereItStoodOnceTheServerIsBack) {
  play_a_and_arm_b();
  output.advance(40);
  ASSERT_EQ(output.starts.size(), 1u);
  const auto gen = engine->deck_generation(0);

  output.lose_output();
  EXPECT_TRUE(output.starts.empty());  // no hand-over while nothing sounds
  // Tries at growing intervals while the server stays away.
  std::vector<double> waits;
  for (int i = 0; i < 7; ++i) {
    waits.push_back(engine->retry_delay());
    platform.run_timers();
  }
  EXPECT_EQ(waits, (std::vector<double>{1, 2, 4, 8, 16, 30, 30}));
  EXPECT_EQ(output.reopens, 7);
  EXPECT_EQ(engine->deck_state(0), DeckState::Playing);  // still wanted all along

  output.server_up = true;
  platform.run_timers();
  EXPECT_FALSE(engine->output_lost());
  EXPECT_DOUBLE_EQ(engine->retry_delay(), 0.0);
  EXPECT_TRUE(output.decks[0].playing);
  EXPECT_NEAR(output.decks[0].position, 40.0, 1e-6);
  EXPECT_EQ(engine->deck_generation(0), gen);  // the same load: the page follows the same track
  EXPECT_EQ(engine->active(), 0);
  const json* back = last("audio:output-restored");
  ASSERT_TRUE(back);
  EXPECT_EQ((*back)["message"], "Son rétabli");
  EXPECT_EQ((*back)["sink"], "PulseAudio");
  // The planned hand-over is back at the same place of the track.
  ASSERT_EQ(output.starts.size(), 1u);
  EXPECT_DOUBLE_EQ(output.starts[0].position, 97.0);

  // One notice each way; nothing reads as the end or the failure of a track.
  const auto seen = changes();
  EXPECT_EQ(count(seen, "audio:output-lost"), 1);
  EXPECT_EQ(count(seen, "audio:output-restored"), 1);
  for (const char* name : {"audio:error", "audio:ended", "audio:crossfade-started", "audio:crossfade-completed"}) {
    EXPECT_EQ(count(seen, name), 0) << name;
  }
}

TEST_F(AudioEngineTest, AServerSeenComingBackIsTriedAtOnceWhateverTheWaitHadGrownTo) {
  engine->load(0, "/audio/a.mp3", 0, true);
  output.lose_output();
  for (int i = 0; i < 4; ++i) platform.run_timers();
  EXPECT_DOUBLE_EQ(engine->retry_delay(), 16.0);
  output.server_up = true;
  output.events.on_output_may_return();  // its socket appeared
  EXPECT_DOUBLE_EQ(engine->retry_delay(), audio::kReturnGrace);
  platform.run_timers();
  EXPECT_FALSE(engine->output_lost());
  EXPECT_TRUE(output.decks[0].playing);
}

TEST_F(AudioEngineTest, WithNoServerAtStartTheTrackWaitsThenPlaysFromItsPlace) {
  output.lost = true;
  output.server_up = false;
  engine->load(0, "/audio/a.mp3", 42, true);
  output.events.on_output_failed("no audio sink connects");  // as the output reports a failed open
  EXPECT_EQ(engine->deck_state(0), DeckState::Loading);
  platform.run_timers();
  platform.run_timers();
  EXPECT_FALSE(last("audio:loaded"));
  EXPECT_FALSE(last("audio:error"));
  EXPECT_FALSE(last("audio:ended"));

  output.server_up = true;
  platform.run_timers();
  EXPECT_EQ(engine->deck_state(0), DeckState::Playing);
  EXPECT_TRUE(output.decks[0].playing);
  EXPECT_DOUBLE_EQ(output.decks[0].position, 42.0);
  EXPECT_EQ(count(changes(), "audio:output-lost"), 1);
}

TEST_F(AudioEngineTest, APauseDuringTheOutageIsKeptWhenTheServerComesBack) {
  engine->load(0, "/audio/a.mp3", 0, true);
  output.advance(10);
  output.lose_output();
  engine->pause(0);
  output.server_up = true;
  platform.run_timers();
  EXPECT_EQ(engine->deck_state(0), DeckState::Paused);
  EXPECT_TRUE(output.held);  // the player's pause holds the output where it stands
  engine->play(0);
  EXPECT_FALSE(output.held);
  EXPECT_TRUE(output.decks[0].playing);
  EXPECT_NEAR(output.decks[0].position, 10.0, 1e-6);
}

TEST_F(AudioEngineTest, AnOutputThatFailsAgainSoonAfterComingBackKeepsBackingOff) {
  engine->load(0, "/audio/a.mp3", 0, true);
  output.lose_output();
  platform.run_timers();  // 1 s: still away
  output.server_up = true;
  platform.run_timers();  // 2 s: back
  output.lose_output();   // and gone again at once
  EXPECT_DOUBLE_EQ(engine->retry_delay(), 4.0);
  EXPECT_EQ(count(changes(), "audio:output-lost"), 2);

  output.server_up = true;
  platform.run_timers();
  platform.clock += std::chrono::minutes(5);  // a long stable run
  output.lose_output();
  EXPECT_DOUBLE_EQ(engine->retry_delay(), 1.0);
}

TEST_F(AudioEngineTest, AFallbackSinkIsNamedToTheOwner) {
  output.current_sink = {"ALSA", true};
  engine->load(0, "/audio/a.mp3", 0, true);
  const json* fallback = last("audio:output-fallback");
  ASSERT_TRUE(fallback);
  EXPECT_EQ((*fallback)["sink"], "ALSA");
  EXPECT_EQ((*fallback)["message"], "Sortie audio principale indisponible : lecture sur « ALSA »");
  engine->load(1, "/audio/b.mp3", 0, false);
  EXPECT_EQ(count(changes(), "audio:output-fallback"), 1);  // told once

  output.lose_output();
  output.up_sink = {"ALSA", true};
  output.server_up = true;
  platform.run_timers();
  const json* back = last("audio:output-restored");
  ASSERT_TRUE(back);
  EXPECT_EQ((*back)["message"], "Son rétabli sur la sortie de secours « ALSA »");
  EXPECT_TRUE((*back)["fallback"].get<bool>());
}

}  // namespace
}  // namespace tv
