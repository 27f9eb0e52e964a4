/*
 * Tests the audio engine on a simulated clock: output.advance() moves the fake output forward in
 * seconds, and the tests then read its decks, gain points, planned starts and seeks, plus the
 * events the engine sent. The usual path is to load on deck 0, arm the next track on deck 1, and
 * let the planned start begin the crossfade, which makes deck 1 active. Track lengths come from
 * the fixture (a 100 s, b 90 s, c 80 s), so with the default 3 s fade a hands over at 97. The
 * first tests cover the curves and the address rules without an engine.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "audio_engine_fixture.hpp"
#include "lib/audio_engine.hpp"
#include "lib/bridge.hpp"

namespace tv {
namespace {

using nlohmann::json;

// At each index the squares of the two gains add up to 1, as cos² + sin² does, so the summed power
// stays level through the fade.
TEST(AudioCurves, EqualPowerKeepsLoudnessFlat) {
  const auto c = audio::equal_power_curves();
  ASSERT_EQ(c.fade_out.size(), 1024u);
  ASSERT_EQ(c.fade_in.size(), 1024u);
  EXPECT_DOUBLE_EQ(c.fade_out.front(), 1.0);
  EXPECT_NEAR(c.fade_out.back(), 0.0, 1e-12);
  EXPECT_NEAR(c.fade_in.front(), 0.0, 1e-12);
  EXPECT_DOUBLE_EQ(c.fade_in.back(), 1.0);
  for (std::size_t i = 0; i < c.fade_out.size(); ++i) {
    EXPECT_NEAR(c.fade_out[i] * c.fade_out[i] + c.fade_in[i] * c.fade_in[i], 1.0, 1e-12) << i;
  }
  const auto points = audio::curve_points(c.fade_out, 97.0, 3.0);
  EXPECT_DOUBLE_EQ(points.front().position, 97.0);
  EXPECT_DOUBLE_EQ(points.back().position, 100.0);
}

TEST(AudioCurves, CrossfadeLengthSetting) {
  // Zero, negative and non-finite values give the default of 3 s, a small positive value is raised
  // to 0.5 s, and the rest pass unchanged.
  const std::pair<double, double> cases[] = {{0, 3},     {-2, 3},    {NAN, 3}, {INFINITY, 3},
                                             {0.2, 0.5}, {0.5, 0.5}, {5, 5},   {12.5, 12.5}};
  for (const auto& [in, out] : cases) EXPECT_DOUBLE_EQ(audio::crossfade_length(in), out) << in;
}

TEST(AudioSources, OnlyEmbeddedFilesAndTheVendorsMediaHostsPlay) {
  static const unsigned char bytes[] = {1, 2, 3};
  AudioSourcePolicy policy;
  policy.media_host = "media.tunevara.app";
  policy.vendor_domain = "tunevara.app";
  policy.embedded = [](const std::string& path) -> std::optional<AudioSource> {
    if (path != "/audio/urban.mp3") return std::nullopt;
    AudioSource s;
    s.data = bytes;
    s.size = sizeof bytes;
    return s;
  };
  struct Case {
    std::string address;
    const char* kind;  // "embedded", "uri" or the start of the French refusal
  };
  // Letter case in the host does not matter. The cdn subdomain of the vendor domain plays, while a
  // host that merely starts or ends with the same letters is refused, as are a user part before
  // the host, an explicit port, plain http and a trailing newline.
  const Case cases[] = {
      {"/audio/urban.mp3", "embedded"},
      {"/audio/missing.mp3", "Fichier audio introuvable : /audio/missing.mp3"},
      {"/index.html", "Adresse audio refusée"},
      {"https://media.tunevara.app/t/1.mp3", "uri"},
      {"https://cdn.tunevara.app/t/1.mp3", "uri"},
      {"https://MEDIA.tunevara.app/t/1.mp3", "uri"},
      {"https://tunevara.app.evil.example/t.mp3", "Adresse audio refusée"},
      {"https://eviltunevara.app/t.mp3", "Adresse audio refusée"},
      {"https://media.tunevara.app@evil.example/t.mp3", "Adresse audio refusée"},
      {"https://media.tunevara.app:8443/t.mp3", "Adresse audio refusée"},
      {"http://media.tunevara.app/t.mp3", "Adresse audio refusée"},
      {"//media.tunevara.app/t.mp3", "Adresse audio refusée"},
      {"file:///etc/passwd", "Adresse audio refusée"},
      {"blob:tunevara://localhost/1", "Adresse audio refusée"},
      {"/audio/urban.mp3\n", "Adresse audio refusée"},
      {"", "Adresse audio vide"},
  };
  for (const auto& c : cases) {
    const auto r = resolve_audio_source(c.address, policy);
    const std::string kind = c.kind;
    if (kind == "embedded") {
      ASSERT_TRUE(r.source) << c.address;
      // Compares pointers, not contents: the source has to point at the compiled-in bytes. The
      // address is filled in by the resolver, as the policy's callback leaves it unset.
      EXPECT_EQ(r.source->data, bytes);
      EXPECT_EQ(r.source->address, c.address);
    } else if (kind == "uri") {
      ASSERT_TRUE(r.source) << c.address << " " << r.error;
      EXPECT_EQ(r.source->uri, c.address);
    } else {
      EXPECT_FALSE(r.source) << c.address;
      EXPECT_EQ(r.error.substr(0, kind.size()), kind) << c.address;
    }
  }
}

// Traces a full hand-over. Deck 0 plays a, 100 s long, so the 3 s fade begins at 97; the start of
// deck 1 is tied to the position of its leader, deck 0.
TEST_F(AudioEngineTest, CrossfadeStartsAtLengthMinusCrossfadeOnTheTrackClock) {
  play_a_and_arm_b();
  EXPECT_EQ(engine->deck_state(0), DeckState::Playing);
  EXPECT_EQ(engine->deck_state(1), DeckState::Ready);
  ASSERT_EQ(output.starts.size(), 1u);
  EXPECT_EQ(output.starts[0].deck, 1);
  EXPECT_EQ(output.starts[0].leader, 0);
  EXPECT_DOUBLE_EQ(output.starts[0].position, 97.0);
  // The curves: cos over 97..100 on the outgoing, sin over 0..3 on the incoming.
  for (double x : {0.0, 0.25, 0.5, 0.75, 1.0}) {
    // At x = 0.5 the decks stand at 98.5 s and 1.5 s, both with a gain of about 0.707.
    const double out = output.gain_at(0, 97 + 3 * x);
    const double in = output.gain_at(1, 3 * x);
    EXPECT_NEAR(out, std::cos(x * M_PI / 2), 1e-5) << x;
    EXPECT_NEAR(in, std::sin(x * M_PI / 2), 1e-5) << x;
    EXPECT_NEAR(out * out + in * in, 1.0, 1e-5) << x;
  }
  EXPECT_DOUBLE_EQ(output.gain_at(0, 50), 1.0);

  output.advance(96.9);
  EXPECT_FALSE(last("audio:crossfade-started"));
  output.advance(0.2);
  // last() returns a pointer into the events vector, so it has to be read before advancing again:
  // a new event can move the storage.
  const json* started = last("audio:crossfade-started");
  ASSERT_TRUE(started);
  EXPECT_EQ((*started)["deck"], 1);
  EXPECT_EQ((*started)["gen"], engine->deck_generation(1));
  EXPECT_EQ((*started)["from"], 0);
  EXPECT_EQ((*started)["fromGen"], engine->deck_generation(0));
  EXPECT_EQ(engine->active(), 1);
  EXPECT_TRUE(output.decks[0].playing && output.decks[1].playing);  // both audible during the fade

  output.advance(3.0);
  const json* done = last("audio:crossfade-completed");
  ASSERT_TRUE(done);
  EXPECT_EQ((*done)["deck"], 0);
  EXPECT_EQ((*done)["active"], 1);
  EXPECT_FALSE(output.decks[0].loaded);
  EXPECT_EQ(engine->deck_state(0), DeckState::Empty);
  EXPECT_FALSE(last("audio:ended"));

  // The next hand-over runs the other way.
  engine->arm("/audio/c.mp3");
  // b now leads on deck 1: 90 s minus 3 s gives 87, and c waits on deck 0, which the fade has
  // freed.
  ASSERT_EQ(output.starts.size(), 1u);
  EXPECT_EQ(output.starts[0].deck, 0);
  EXPECT_DOUBLE_EQ(output.starts[0].position, 87.0);
}

// With nothing armed no start is planned, and the track runs out at 100 s. The payload is compared
// whole: deck and gen, no more.
TEST_F(AudioEngineTest, WithoutANextTrackTheTrackEnds) {
  engine->load(0, "/audio/a.mp3", 0, true);
  EXPECT_TRUE(output.starts.empty());
  output.advance(100.1);
  const json* ended = last("audio:ended");
  ASSERT_TRUE(ended);
  EXPECT_EQ(*ended, (json{{"deck", 0}, {"gen", engine->deck_generation(0)}}));
  EXPECT_FALSE(last("audio:crossfade-started"));
}

// At 98.5 s the usual start at 97 has passed, so the fade begins at the nearest point that can
// still be changed and is squeezed to finish at 100. The incoming curve has the same length,
// running up to 100 - at on its own clock.
TEST_F(AudioEngineTest, ANextTrackArmedLateFadesOverWhatIsLeft) {
  engine->load(0, "/audio/a.mp3", 0, true);
  output.advance(98.5);
  engine->arm("/audio/b.mp3");
  ASSERT_EQ(output.starts.size(), 1u);
  const double at = output.starts[0].position;
  EXPECT_NEAR(at, 98.5 + output.lead + audio::kRampLead, 1e-6);  // just ahead of what is processed
  EXPECT_NEAR(output.decks[0].gain.back().position, 100.0, 1e-6);
  EXPECT_NEAR(output.decks[1].gain.back().position, 100.0 - at, 1e-6);
}

// 2 s minus a 3 s fade would put the start at -1, so it falls on the earliest point still ahead of
// the processed audio instead.
TEST_F(AudioEngineTest, ATrackShorterThanTheCrossfadeFadesOutAtOnce) {
  engine->load(0, "/audio/short.mp3", 0, true);
  engine->arm("/audio/b.mp3");
  ASSERT_EQ(output.starts.size(), 1u);
  EXPECT_NEAR(output.starts[0].position, output.lead + audio::kRampLead, 1e-6);
}

// Pausing drops both the planned start and the fade-out, and play builds them again. The check
// against 60 s works because a fade-out left in place would have its last point at 100.
TEST_F(AudioEngineTest, PauseCancelsThePlannedStartAndPlayPlansItAgain) {
  play_a_and_arm_b();
  output.advance(50.0);
  ASSERT_EQ(output.starts.size(), 1u);
  engine->pause(0);
  EXPECT_TRUE(output.starts.empty());
  EXPECT_LT(output.decks[0].gain.back().position, 60.0);  // no fade-out left on the paused track, only its dip
  engine->play(0);
  ASSERT_EQ(output.starts.size(), 1u);
  EXPECT_DOUBLE_EQ(output.starts[0].position, 97.0);
}

// The pause comes 1 s before the fade is due. Five more seconds would pass 97 if the deck kept
// moving; after resuming, 96 + 1.1 s does.
TEST_F(AudioEngineTest, PausedInsideTheWindowNoFadeStartsUntilResumed) {
  play_a_and_arm_b();
  output.advance(96.0);
  engine->pause(0);
  output.advance(5.0);
  EXPECT_FALSE(last("audio:crossfade-started"));
  EXPECT_NEAR(output.decks[0].position, 96.0, 0.1);  // stopped once its dip was heard
  engine->play(0);
  output.advance(1.1);
  EXPECT_TRUE(last("audio:crossfade-started"));
}

TEST_F(AudioEngineTest, PauseHoldsTheOutputWithADipAndResumeReleasesIt) {
  engine->load(0, "/audio/a.mp3", 0, true);
  output.advance(10.0);
  engine->pause(0);
  EXPECT_TRUE(output.held);
  EXPECT_EQ(output.hold_ramps, std::vector<double>{audio::kPauseRamp});
  EXPECT_EQ(engine->deck_state(0), DeckState::Paused);
  EXPECT_DOUBLE_EQ(output.gain_at(0, 10.5), 1.0);  // the deck's own level is untouched: the output dips
  output.advance(2.0);
  EXPECT_NEAR(output.decks[0].position, 10.0, 1e-9);
  engine->pause(0);  // a second pause changes nothing
  EXPECT_EQ(output.hold_ramps.size(), 1u);
  engine->play(0);
  EXPECT_FALSE(output.held);
  EXPECT_EQ(engine->deck_state(0), DeckState::Playing);
  output.advance(1.0);
  EXPECT_NEAR(output.decks[0].position, 11.0, 1e-6);
}

// Pausing holds the output that both decks feed, so neither loses its place in the fade. The decks
// stop at 98 s, 2 s before its end; 5 s of waiting changes nothing, and 2.1 s after resuming
// completes it.
TEST_F(AudioEngineTest, PauseDuringAFadeHoldsBothDecksAndResumeGoesOnWithTheFade) {
  play_a_and_arm_b();
  output.advance(98.0);  // a fades out from 97 s, b fades in
  ASSERT_TRUE(last("audio:crossfade-started"));
  ASSERT_EQ(engine->active(), 1);
  const double a_at = output.decks[0].position;
  const double b_at = output.decks[1].position;
  const auto a_curve = output.decks[0].gain;
  const auto b_curve = output.decks[1].gain;
  engine->pause(1);  // the page pauses its active deck, the incoming one
  EXPECT_TRUE(output.held);
  output.advance(5.0);
  EXPECT_DOUBLE_EQ(output.decks[0].position, a_at);
  EXPECT_DOUBLE_EQ(output.decks[1].position, b_at);
  EXPECT_FALSE(last("audio:crossfade-completed"));
  EXPECT_TRUE(output.decks[0].playing);  // both stand in the held output, neither is cut
  EXPECT_TRUE(output.decks[1].playing);
  engine->play(1);
  EXPECT_FALSE(output.held);
  // The fade goes on from where it stood, on the same curves.
  const auto same = [](const std::vector<GainPoint>& x, const std::vector<GainPoint>& y) {
    return x.size() == y.size() &&
           std::equal(x.begin(), x.end(), y.begin(), [](const GainPoint& p, const GainPoint& q) {
             return p.position == q.position && p.gain == q.gain;
           });
  };
  EXPECT_TRUE(same(output.decks[0].gain, a_curve));
  EXPECT_TRUE(same(output.decks[1].gain, b_curve));
  EXPECT_LT(output.gain_at(0, a_at), 1.0);  // mid-fade indeed
  EXPECT_GT(output.gain_at(1, b_at), 0.0);
  output.advance(2.1);
  EXPECT_TRUE(last("audio:crossfade-completed"));
  EXPECT_EQ(engine->deck_state(1), DeckState::Playing);
  EXPECT_FALSE(output.decks[0].loaded);
}

// Starting deck 1 releases the hold, so the paused deck has to leave the output as well, or it
// would sound again beside b. The engine still counts it as Paused.
TEST_F(AudioEngineTest, ANewTrackStartedWhilePausedLeavesThePausedOneOutOfTheOutput) {
  engine->load(0, "/audio/a.mp3", 0, true);
  output.advance(10.0);
  engine->pause(0);
  engine->load(1, "/audio/b.mp3", 0, true);  // a skip while paused, then Play
  EXPECT_EQ(engine->active(), 1);
  EXPECT_FALSE(output.held);
  EXPECT_FALSE(output.decks[0].playing);  // out at once: the held output was silent
  EXPECT_TRUE(output.decks[1].playing);
  EXPECT_EQ(engine->deck_state(0), DeckState::Paused);
}

// Covers two moves: the old deck goes down to silence before it is stopped and, when played again,
// comes up from silence instead of at full level.
TEST_F(AudioEngineTest, ADeckStartedByThePageDipsTheOtherBeforeStoppingIt) {
  engine->load(0, "/audio/a.mp3", 0, true);
  output.advance(10.0);
  engine->load(1, "/audio/b.mp3", 0, true);                // the page starts the other deck without a skip dip
  EXPECT_TRUE(output.decks[0].playing);                    // still sounding while its dip is rendered
  const double p = 10.0 + output.lead + audio::kRampLead;  // where the dip starts
  EXPECT_NEAR(output.gain_at(0, p + audio::kSkipRamp), audio::kSilence, 1e-9);
  // The dip starts lead + kRampLead ahead of what is heard and lasts kSkipRamp; the extra 0.005 s
  // steps past its end. Other tests use the same sum, with the ramp that applies, to wait for a
  // dip.
  output.advance(output.lead + audio::kRampLead + audio::kSkipRamp + 0.005);
  EXPECT_FALSE(output.decks[0].playing);
  engine->play(0);  // back to it: it rises from silence
  const double q = output.processed_position(0);
  EXPECT_NEAR(output.gain_at(0, q), audio::kSilence, 1e-9);
  EXPECT_NEAR(output.gain_at(0, q + audio::kSeekRamp), 1.0, 1e-9);
}

// Planning the hand-over again writes new gain points for deck 0. The rise after the seek, at 50
// s, has to survive next to the fade-out that begins at 97.
TEST_F(AudioEngineTest, ASeekKeepsItsRecoveryRampWhenTheHandOverIsPlannedAgain) {
  play_a_and_arm_b();
  output.advance(20.0);
  engine->seek(0, 50.0);
  output.advance(output.lead + audio::kRampLead + audio::kSeekRamp + 0.005);
  ASSERT_EQ(output.starts.size(), 1u);  // planned again after the seek
  EXPECT_NEAR(output.gain_at(0, 50.0), audio::kSilence, 1e-9);
  EXPECT_NEAR(output.gain_at(0, 50.0 + audio::kSeekRamp), 1.0, 1e-9);
  // 98.5 s is the middle of the fade from 97 to 100, so the gain is the cosine of 45 degrees,
  // about 0.707.
  EXPECT_NEAR(output.gain_at(0, 98.5), std::cos(0.5 * M_PI / 2), 1e-5);
}

// The order is dip, seek, rise: the level falls at the old position, the output is moved once that
// fall has been heard, and the level climbs over kSeekRamp at the new one.
TEST_F(AudioEngineTest, SeekDipsOnTheAudioClockAndMovesOnlyOnceTheDipIsHeard) {
  engine->load(0, "/audio/a.mp3", 0, true);
  output.advance(20.0);
  engine->seek(0, 60.0);
  EXPECT_TRUE(output.seeks.empty());                       // not before the dip is heard
  const double p = 20.0 + output.lead + audio::kRampLead;  // where the dip starts
  EXPECT_NEAR(output.gain_at(0, p), 1.0, 1e-9);
  EXPECT_NEAR(output.gain_at(0, p + audio::kSeekRamp), audio::kSilence, 1e-9);
  output.advance(output.lead + audio::kRampLead + audio::kSeekRamp + 0.005);
  ASSERT_EQ(output.seeks.size(), 1u);
  EXPECT_EQ(output.seeks[0], (std::pair<int, double>{0, 60.0}));
  EXPECT_NEAR(output.gain_at(0, 60.0), audio::kSilence, 1e-9);
  EXPECT_NEAR(output.gain_at(0, 60.0 + audio::kSeekRamp), 1.0, 1e-9);
  EXPECT_NEAR(output.gain_at(0, 61.0), 1.0, 1e-9);
}

// The deck was loaded without playing, so there is no sound to lower first. A position that is not
// a number throws.
TEST_F(AudioEngineTest, SeekOfAPausedDeckMovesAtOnce) {
  engine->load(0, "/audio/a.mp3", 0, false);
  engine->seek(0, 30.0);
  ASSERT_EQ(output.seeks.size(), 1u);
  EXPECT_DOUBLE_EQ(output.seeks[0].second, 30.0);
  EXPECT_THROW(engine->seek(0, NAN), CommandError);
}

// The new load on the same deck is queued behind the dip, yet its tag is returned at once and
// still matches when the track starts. c is 80 s long, so the hand-over to b moves to 77.
TEST_F(AudioEngineTest, SkipDipsTheActiveDeckAndTheNextTrackStartsOnceTheDipIsHeard) {
  play_a_and_arm_b();
  output.advance(30.0);
  engine->skip();
  EXPECT_TRUE(output.starts.empty());                      // a skip takes the planned hand-over back
  const double p = 30.0 + output.lead + audio::kRampLead;  // where the dip starts
  EXPECT_NEAR(output.gain_at(0, p + audio::kSkipRamp), audio::kSilence, 1e-9);
  const auto before = output.loads.size();
  const json tag = engine->load(0, "/audio/c.mp3", 0, true);
  EXPECT_EQ(output.loads.size(), before);  // waits for the dip
  output.advance(output.lead + audio::kRampLead + audio::kSkipRamp + 0.005);
  ASSERT_EQ(output.loads.size(), before + 1);
  EXPECT_EQ(output.loads.back(), "/audio/c.mp3");
  EXPECT_EQ(engine->deck_state(0), DeckState::Playing);
  EXPECT_DOUBLE_EQ(output.gain_at(0, 0.5), 1.0);  // the new track at full level
  EXPECT_EQ(tag["gen"], engine->deck_generation(0));
  // b is still armed and the hand-over is planned from c.
  ASSERT_EQ(output.starts.size(), 1u);
  EXPECT_DOUBLE_EQ(output.starts[0].position, 77.0);
}

// Going back works because a is still loaded and playing during the fade. The roles turn round:
// deck 0 becomes active again and climbs to full level, while b falls to silence and is then
// stopped.
TEST_F(AudioEngineTest, CancellingAFadeBringsTheOutgoingTrackBackWithoutAJump) {
  play_a_and_arm_b();
  EXPECT_FALSE(engine->cancel_fade()["cancelled"]);  // no fade yet: nothing changes
  output.advance(98.5);                              // halfway through the fade
  ASSERT_TRUE(last("audio:crossfade-started"));
  const double pa = output.processed_position(0);
  const double pb = output.processed_position(1);
  const double a_level = output.gain_at(0, pa);
  const double b_level = output.gain_at(1, pb);
  const json back = engine->cancel_fade();
  EXPECT_TRUE(back["cancelled"]);
  EXPECT_EQ(back["deck"], 0);
  EXPECT_EQ(engine->active(), 0);
  EXPECT_EQ(engine->deck_state(0), DeckState::Playing);
  EXPECT_EQ(engine->deck_state(1), DeckState::Paused);
  // Each deck goes on from the level its fade had reached: a up to full, b down to silence.
  EXPECT_NEAR(output.gain_at(0, pa), a_level, 1e-9);
  EXPECT_NEAR(output.gain_at(0, pa + audio::kRampLead + audio::kSeekRamp), 1.0, 1e-9);
  EXPECT_NEAR(output.gain_at(0, 99.9), 1.0, 1e-9);
  EXPECT_NEAR(output.gain_at(1, pb), b_level, 1e-9);
  EXPECT_NEAR(output.gain_at(1, pb + audio::kRampLead + audio::kSkipRamp), audio::kSilence, 1e-9);
  output.advance(output.lead + audio::kRampLead + audio::kSkipRamp + 0.005);
  EXPECT_FALSE(output.decks[1].playing);
  EXPECT_TRUE(output.decks[0].playing);
  // No completion: the outgoing track plays to its end and the page moves on from there.
  output.advance(2.0);
  EXPECT_FALSE(last("audio:crossfade-completed"));
  ASSERT_TRUE(last("audio:ended"));
  EXPECT_EQ((*last("audio:ended"))["deck"], 0);
}

// What is processed runs output.lead ahead of what is heard. At 96.98 s heard, the mixer already
// holds audio from the fade, though no event has announced it yet. A seek here has to treat both
// decks as being in mid-fade.
TEST_F(AudioEngineTest, ASeekOnceTheFadeIsMixedButNotYetHeardDipsBothDecksFromTheirLevels) {
  play_a_and_arm_b();
  output.advance(96.98);  // what is processed is 0.03 s into the fade; nothing of it heard yet
  ASSERT_FALSE(last("audio:crossfade-started"));
  const double pa = output.processed_position(0);
  const double a_level = output.gain_at(0, pa);
  ASSERT_LT(a_level, 1.0);
  engine->seek(0, 30.0);
  const double ramp_from = pa + audio::kRampLead;
  EXPECT_NEAR(output.gain_at(0, pa), a_level, 1e-9);  // no jump back to full level first
  EXPECT_NEAR(output.gain_at(0, ramp_from + audio::kSeekRamp), audio::kSilence, 1e-9);
  // b, already in the mixer, dips from its fade-in level instead of being cut.
  const double pb = output.processed_position(1);
  EXPECT_GT(output.gain_at(1, pb + audio::kRampLead), audio::kSilence);
  EXPECT_NEAR(output.gain_at(1, pb + audio::kRampLead + audio::kSkipRamp), audio::kSilence, 1e-9);
  output.advance(audio::kRampLead + 0.15);  // both dips mixed
  EXPECT_FALSE(last("audio:crossfade-started"));
  EXPECT_FALSE(output.decks[1].playing);  // out of the mixer, prepared again from its start
  const auto sought = [this](int deck, double position) {
    return std::find(output.seeks.begin(), output.seeks.end(), std::pair<int, double>{deck, position}) !=
           output.seeks.end();
  };
  EXPECT_TRUE(sought(0, 30.0));
  EXPECT_TRUE(sought(1, 0.0));
  ASSERT_EQ(output.starts.size(), 1u);  // planned again from the new position
  EXPECT_DOUBLE_EQ(output.starts[0].position, 97.0);
  EXPECT_NEAR(output.gain_at(1, 0.0), 0.0, 1e-9);  // b starts with its fade-in again
}

// The load is aimed at the deck where b is already being mixed, so it has to wait as it would on a
// deck that is heard. c takes over the deck, and becomes active, after b has gone down to silence.
TEST_F(AudioEngineTest, ASkipOnceTheFadeIsMixedLeavesTheIncomingDeckInTheMixerUntilItsDipIsMixed) {
  play_a_and_arm_b();
  output.advance(96.98);  // the fade is processed, not yet heard
  engine->skip();
  engine->load(1, "/audio/c.mp3", 0, true);  // the page's skip: the next track on the other deck
  ASSERT_EQ(output.starts.size(), 1u);       // b is not cut out of the mixer mid-wave
  EXPECT_NEAR(output.gain_at(1, output.processed_position(1) + audio::kRampLead + audio::kSkipRamp), audio::kSilence,
              1e-9);
  output.advance(audio::kRampLead + 0.15);  // the dip mixed
  EXPECT_EQ(output.decks[1].address, "/audio/c.mp3");
  EXPECT_TRUE(output.decks[1].playing);
  EXPECT_EQ(engine->active(), 1);
}

// When b is armed, deck 0 still stands past 97 s with its seek pending. Planning from there would
// start the fade almost at once; the plan has to follow the seek to 0, which gives 97 again.
TEST_F(AudioEngineTest, ANextTrackArmedDuringASeeksDipIsPlannedFromTheNewPosition) {
  // Previous during a fade: the fade goes back, the track starts again from 0, and
  // the page arms the same next track again while the seek's dip is mixed.
  play_a_and_arm_b();
  output.advance(98.5);
  engine->cancel_fade();
  output.advance(output.lead + audio::kRampLead + audio::kSkipRamp + 0.005);
  engine->seek(0, 0.0);
  engine->arm("/audio/b.mp3");
  output.advance(output.lead + audio::kRampLead + audio::kSeekRamp + 0.005);
  ASSERT_EQ(output.seeks.back(), (std::pair<int, double>{0, 0.0}));
  ASSERT_EQ(output.starts.size(), 1u);
  EXPECT_EQ(output.starts[0].deck, 1);
  EXPECT_DOUBLE_EQ(output.starts[0].position, 97.0);
  EXPECT_FALSE(output.decks[1].playing);
}

// Loading c at once would cut b off while it still sounds, so the engine puts the load off and
// runs it when the deck has reached silence.
TEST_F(AudioEngineTest, ATrackArmedOnADeckStillDippingOutLoadsOnceTheDipIsMixed) {
  play_a_and_arm_b();
  output.advance(98.5);
  engine->cancel_fade();
  const auto loads = output.loads.size();
  engine->arm("/audio/c.mp3");  // at once, while b still dips out on that deck
  EXPECT_EQ(output.loads.size(), loads);
  EXPECT_TRUE(output.decks[1].playing);
  output.advance(output.lead + audio::kRampLead + audio::kSkipRamp + 0.005);
  ASSERT_EQ(output.loads.size(), loads + 1);
  EXPECT_EQ(output.loads.back(), "/audio/c.mp3");
  EXPECT_EQ(engine->deck_state(1), DeckState::Ready);
}

// Plays the same scene for skip and for seek; clearing the events and resetting the engine keeps
// the first round out of the second.
TEST_F(AudioEngineTest, ASkipOrSeekDuringAFadeDipsFromTheLevelTheFadeReached) {
  for (const bool skip : {true, false}) {
    SCOPED_TRACE(skip ? "skip" : "seek");
    events.clear();
    engine->reset();
    play_a_and_arm_b();
    // 97.6 is 0.6 s into a 3 s fade, a fifth of the way: the sine of 18 degrees is about 0.31, and
    // slightly more at the processed position p.
    output.advance(97.6);  // b fades in, at about a third of full level
    ASSERT_EQ(engine->active(), 1);
    const double p = output.processed_position(1);
    const double level = output.gain_at(1, p);
    ASSERT_LT(level, 0.6);
    if (skip) {
      engine->skip();
    } else {
      engine->seek(1, 40.0);
    }
    const double ramp = skip ? audio::kSkipRamp : audio::kSeekRamp;
    EXPECT_NEAR(output.gain_at(1, p), level, 1e-9);  // no jump to full level first
    EXPECT_NEAR(output.gain_at(1, p + audio::kRampLead + ramp), audio::kSilence, 1e-9);
    EXPECT_NEAR(output.gain_at(1, p + 1.0), audio::kSilence, 1e-9);  // the rest of the fade-in is dropped
  }
}

// The generation grows at the load call, not when the track starts, so the replaced load of b uses
// up a number too, although b does not reach the output.
TEST_F(AudioEngineTest, GenerationsGrowAndASupersededLoadNeverStarts) {
  engine->load(0, "/audio/a.mp3", 0, true);
  output.advance(5.0);
  const auto g1 = engine->deck_generation(0);
  engine->load(0, "/audio/b.mp3", 0, true);  // waits for the dip
  const auto g2 = engine->deck_generation(0);
  engine->load(0, "/audio/c.mp3", 0, true);  // replaces b before it started
  const auto g3 = engine->deck_generation(0);
  EXPECT_LT(g1, g2);
  EXPECT_LT(g2, g3);
  output.advance(0.2);
  EXPECT_EQ(std::count(output.loads.begin(), output.loads.end(), "/audio/b.mp3"), 0);
  EXPECT_EQ(output.decks[0].address, "/audio/c.mp3");
  const json* loaded = last("audio:loaded");
  ASSERT_TRUE(loaded);
  EXPECT_EQ((*loaded)["gen"], g3);
  EXPECT_EQ((*loaded)["duration"], 80.0);
}

// Two ways to fail: the address is refused during the load itself, or the output reports an error
// on a deck already loaded. Both events carry the generation, which lets a listener tell which
// load failed.
TEST_F(AudioEngineTest, ErrorsCarryTheDeckTheGenerationAndAFrenchMessage) {
  const json tag = engine->load(0, "/audio/missing.mp3", 0, true);
  const json* e = last("audio:error");
  ASSERT_TRUE(e);
  EXPECT_EQ((*e)["deck"], 0);
  EXPECT_EQ((*e)["gen"], tag["gen"]);
  EXPECT_EQ((*e)["message"], "Fichier audio introuvable : /audio/missing.mp3");
  EXPECT_EQ(engine->deck_state(0), DeckState::Failed);

  events.clear();
  engine->load(0, "/audio/a.mp3", 0, true);
  output.events.on_error(0, "données corrompues");
  e = last("audio:error");
  ASSERT_TRUE(e);
  EXPECT_EQ((*e)["gen"], engine->deck_generation(0));
  EXPECT_EQ((*e)["message"], "Lecture impossible de /audio/a.mp3 : fichier audio illisible (données corrompues)");
  EXPECT_FALSE(output.decks[0].loaded);
}

// A failure on the armed deck takes the planned start back, so a plays on to its own end at 100 s
// instead of fading into a deck with nothing to play.
TEST_F(AudioEngineTest, ABrokenNextTrackIsReportedOnceAndTheCurrentTrackEnds) {
  engine->load(0, "/audio/a.mp3", 0, true);
  engine->arm("/audio/b.mp3");
  output.events.on_error(1, "en-tête invalide");
  EXPECT_TRUE(output.starts.empty());
  engine->arm("/audio/b.mp3");  // the page repeats its peek: no retry, no second report
  EXPECT_EQ(std::count_if(events.begin(), events.end(), [](const auto& e) { return e.first == "audio:error"; }), 1);
  output.advance(100.1);
  EXPECT_TRUE(last("audio:ended"));
  EXPECT_FALSE(last("audio:crossfade-started"));
}

// An empty address disarms. Had the fade-out stayed, 99 s would be two thirds of the way through
// it, with a gain of 0.5 (the cosine of 60 degrees) rather than 1.
TEST_F(AudioEngineTest, DisarmingTakesThePlannedFadeBack) {
  play_a_and_arm_b();
  engine->arm("");
  EXPECT_TRUE(output.starts.empty());
  EXPECT_FALSE(output.decks[1].loaded);
  EXPECT_DOUBLE_EQ(output.gain_at(0, 99.0), 1.0);
}

// The start is the track length minus the fade: 100 - 8 = 92. It replaces the old start instead of
// joining it. Zero falls back to 3 s and moves the start back to 97.
TEST_F(AudioEngineTest, ANewCrossfadeLengthReplansTheHandOver) {
  play_a_and_arm_b();
  engine->set_crossfade(8);
  ASSERT_EQ(output.starts.size(), 1u);
  EXPECT_DOUBLE_EQ(output.starts[0].position, 92.0);
  engine->set_crossfade(0);
  EXPECT_DOUBLE_EQ(engine->crossfade(), 3.0);
  EXPECT_DOUBLE_EQ(output.starts[0].position, 97.0);
}

// The deck that c needs is still fading a out, so the request is held until the fade ends at 100
// s. Then c is loaded there, and b's 90 s give a start at 87.
TEST_F(AudioEngineTest, ArmingDuringAFadeWaitsForItsEnd) {
  play_a_and_arm_b();
  output.advance(97.5);
  ASSERT_EQ(engine->active(), 1);
  engine->arm("/audio/c.mp3");
  EXPECT_EQ(output.decks[0].address, "/audio/a.mp3");  // still fading out
  output.advance(3.0);
  EXPECT_EQ(output.decks[0].address, "/audio/c.mp3");
  ASSERT_EQ(output.starts.size(), 1u);
  EXPECT_DOUBLE_EQ(output.starts[0].position, 87.0);
}

// Reports are driven by a platform timer that exists while a deck plays. The first value stored
// for a timer is its period; run_timers() fires it by hand, separately from output.advance().
TEST_F(AudioEngineTest, PositionReportsRunOnlyWhilePlaying) {
  platform.main.visible = true;
  EXPECT_TRUE(platform.timers.empty());
  engine->load(0, "/audio/a.mp3", 0, true);
  ASSERT_EQ(platform.timers.size(), 1u);
  EXPECT_EQ(platform.timers.begin()->second.first, audio::kPositionPeriod);
  output.advance(12.0);
  platform.run_timers();
  const json* pos = last("audio:position");
  ASSERT_TRUE(pos);
  EXPECT_EQ((*pos)["deck"], 0);
  EXPECT_EQ((*pos)["gen"], engine->deck_generation(0));
  EXPECT_NEAR((*pos)["position"].get<double>(), 12.0, 0.01);
  EXPECT_EQ((*pos)["duration"], 100.0);
  EXPECT_EQ((*pos)["playing"], true);
  EXPECT_TRUE(last("audio:level"));
  engine->pause(0);
  EXPECT_TRUE(platform.timers.empty());
}

// Visibility is read when a timer runs, so showing or hiding the window takes effect with the next
// report. Level watching on the output is switched together with the period.
TEST_F(AudioEngineTest, HiddenInTheTrayThePositionComesSeldomAndTheLevelNot) {
  platform.main.visible = false;
  engine->load(0, "/audio/a.mp3", 0, true);
  platform.run_timers();  // the first period was chosen before the load settled
  ASSERT_EQ(platform.timers.size(), 1u);
  EXPECT_EQ(platform.timers.begin()->second.first, audio::kHiddenPositionPeriod);
  output.advance(5.0);
  platform.run_timers();
  const json* pos = last("audio:position");
  ASSERT_TRUE(pos);
  EXPECT_NEAR((*pos)["position"].get<double>(), 5.0, 0.01);
  EXPECT_FALSE(last("audio:level"));
  EXPECT_FALSE(output.level_watched);
  platform.main.visible = true;  // shown again: the next period is the visible one
  platform.run_timers();
  EXPECT_EQ(platform.timers.begin()->second.first, audio::kPositionPeriod);
  EXPECT_TRUE(output.level_watched);
}

// The reset comes while a hand-over is planned: besides emptying the decks it has to take back the
// pending start and the position timer, which would otherwise outlive them.
TEST_F(AudioEngineTest, ResetStopsEverything) {
  play_a_and_arm_b();
  engine->reset();
  EXPECT_FALSE(output.decks[0].loaded || output.decks[1].loaded);
  EXPECT_TRUE(output.starts.empty());
  EXPECT_TRUE(platform.timers.empty());
  EXPECT_EQ(engine->active(), 0);
}

TEST_F(AudioEngineTest, ALostDeviceIsReported) {
  output.events.on_device_lost("HDMI");
  const json* e = last("audio:device-lost");
  ASSERT_TRUE(e);
  EXPECT_EQ((*e)["message"], "La sortie audio « HDMI » n'est plus disponible : lecture sur la sortie par défaut");
}

}  // namespace
}  // namespace tv
