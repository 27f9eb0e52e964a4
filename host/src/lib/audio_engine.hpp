#pragma once
// The host's audio engine: two decks, equal-power crossfades started on the
// audio clock when the outgoing track reaches "length − crossfade", click-free
// dips for seeks and skips, and the events the page follows. The backend
// (AudioOutput) plays; this class decides what plays, when and how loud.
//
// Every load gets a new generation number; events carry the deck and its
// generation, so the page drops a late event of a track it already replaced.
#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/platform.hpp"

namespace tv {

namespace audio {
inline constexpr int kCurvePoints = 1024;
inline constexpr double kDefaultCrossfade = 3.0;
inline constexpr double kMinCrossfade = 0.5;
inline constexpr double kSeekRamp = 0.01;   // dip around a seek
inline constexpr double kSkipRamp = 0.015;  // fade-out before a manual skip
inline constexpr double kPauseRamp = 0.02;  // the whole output's dip at a pause, and its rise at resume
inline constexpr double kSilence = 0.0001;  // what a dip aims at
// A ramp laid on a sounding deck starts this far past what it has processed: its
// streaming thread may process another buffer or two (up to ~72 ms each: the
// decoder hands on at least 50 ms, in whole frames) before the ramp is in place,
// and a ramp laid behind it would be a step.
inline constexpr double kRampLead = 0.15;
inline constexpr double kMinFade = 0.1;     // shorter hand-overs are plain ends
inline constexpr std::size_t kEqBands = 10;
inline constexpr double kEqMinDb = -12.0;
inline constexpr double kEqMaxDb = 12.0;
inline constexpr auto kPositionPeriod = std::chrono::milliseconds(250);
// Hidden in the tray the page draws nothing: the position (for the saved place
// and the silence watchdog) is reported this often, the level not at all.
inline constexpr auto kHiddenPositionPeriod = std::chrono::milliseconds(1000);
// A lost output (sound server gone, sink refused) is tried again after 1 s, then
// after twice the previous wait, up to 30 s between tries. An output that fails
// again within a minute of coming back goes on from the wait it had reached.
inline constexpr double kRetryFirst = 1.0;
inline constexpr double kRetryMax = 30.0;
inline constexpr auto kRetryStable = std::chrono::seconds(60);
// A server seen coming back is tried this soon (it may still be loading its sinks).
inline constexpr double kReturnGrace = 0.5;
// The wait before the next try, after a try that waited `previous` seconds.
double next_retry_delay(double previous);

struct Curves {
  std::vector<double> fade_out;  // cos(x·π/2)
  std::vector<double> fade_in;   // sin(x·π/2)
};
Curves equal_power_curves(int points = kCurvePoints);
// A curve laid over [start, start + length] of a track.
std::vector<GainPoint> curve_points(const std::vector<double>& curve, double start, double length);
// The crossfade setting: at least 0.5 s; anything not a positive number gives 3 s.
double crossfade_length(double seconds);
}  // namespace audio

// Which addresses a deck may play: the app's embedded files, and https
// addresses of the vendor's media hosts (the page's media-src).
struct AudioSourcePolicy {
  std::function<std::optional<AudioSource>(const std::string& path)> embedded;
  std::string media_host;     // media.tunevara.app
  std::string vendor_domain;  // tunevara.app (any subdomain)
};

struct ResolvedSource {
  std::optional<AudioSource> source;
  std::string error;  // French, when refused
};
ResolvedSource resolve_audio_source(const std::string& address, const AudioSourcePolicy& policy);

enum class DeckState { Empty, Loading, Ready, Playing, Paused, FadingOut, Ended, Failed };
const char* deck_state_name(DeckState state);

class AudioEngine {
 public:
  using Emit = std::function<void(const std::string& event, const nlohmann::json& payload)>;
  AudioEngine(Platform& platform, AudioOutput& output, AudioSourcePolicy policy, Emit emit);
  ~AudioEngine();
  AudioEngine(const AudioEngine&) = delete;
  AudioEngine& operator=(const AudioEngine&) = delete;

  // Commands of the page. Each returns what the bridge answers; bad arguments
  // throw CommandError with a French text.
  nlohmann::json load(int deck, const std::string& address, double position, bool play);
  void play(int deck);
  void pause(int deck);
  void seek(int deck, double position);
  // The next track, handed over ahead of time; "" takes it back.
  nlohmann::json arm(const std::string& address);
  // Quick fade-out of the active deck before a manual skip.
  void skip();
  // A running crossfade goes back (Previous during a fade): the outgoing track
  // rises to full level from where its fade-out stood and is the active one
  // again; the incoming track dips and stops. Answers the outgoing deck's tag,
  // with "cancelled" false when no fade was running.
  nlohmann::json cancel_fade();
  void set_volume(double volume);
  void set_crossfade(double seconds);
  void set_equalizer(const std::vector<double>& gains_db);
  nlohmann::json devices();
  void set_device(const std::string& id);
  nlohmann::json state();
  // A new page: everything stops.
  void reset();

  int active() const { return active_; }
  DeckState deck_state(int deck) const { return decks_[deck].state; }
  std::uint64_t deck_generation(int deck) const { return decks_[deck].gen; }
  double crossfade() const { return crossfade_; }
  // Paused by the player: the output is held where it stood (a running fade too).
  bool held() const { return held_; }
  // The output is lost: nothing sounds, every deck keeps its track and position.
  bool output_lost() const { return output_lost_; }
  // Seconds until the next try to bring the output back (0 when none is planned).
  double retry_delay() const { return retry_timer_ ? retry_wait_ : 0.0; }

 private:
  struct Deck {
    DeckState state = DeckState::Empty;
    std::uint64_t gen = 0;
    std::string address;
    double duration = 0;
    bool want_play = false;
    bool seeking = false;  // a seek waits for its dip to be mixed
    std::vector<GainPoint> ramp;  // dip or recovery
    std::vector<GainPoint> fade;  // crossfade curve
    std::optional<double> dipped_until;
  };

  Deck& deck(int d);
  static int other(int d) { return d == 0 ? 1 : 0; }
  void apply_gain(int d);
  std::vector<GainPoint> envelope(int d) const;
  double gain_at(int d, double position) const;
  void ramp_now(int d, double to, double seconds);
  void start_load(int d, const AudioSource& source, double position);
  void release_hold();
  // Dips the deck to silence unless it is dipping already; answers where its dip ends.
  double dip(int d);
  void stop_once_dipped(int d);
  void fail(int d, const std::string& message);
  void schedule_crossfade();
  void cancel_crossfade();
  void finish_crossfade();
  void update_timer();
  bool window_shown();
  void tick();
  nlohmann::json tag(int d) const;
  void on_ready(int d, double duration);
  void on_started(int d);
  void on_ended(int d);
  void on_error(int d, const std::string& detail);
  void on_output_failed(const std::string& detail);
  void schedule_retry(double seconds);
  void retry();
  void announce_sink();

  Platform& platform_;
  AudioOutput& output_;
  AudioSourcePolicy policy_;
  Emit emit_;
  audio::Curves curves_ = audio::equal_power_curves();
  Deck decks_[2];
  int active_ = 0;
  std::optional<int> armed_;            // deck holding the next track
  std::string armed_address_;           // wanted next track (kept while a fade runs)
  bool start_pending_ = false;          // start_with issued, not yet started
  std::optional<int> fading_out_;       // outgoing deck of a running crossfade
  bool held_ = false;                   // the player's pause holds the output
  double crossfade_ = audio::kDefaultCrossfade;
  std::uint64_t next_gen_ = 0;
  std::optional<TimerId> timer_;
  bool output_lost_ = false;
  double retry_delay_ = audio::kRetryFirst;  // the wait the growing series has reached
  double retry_wait_ = 0;                    // the wait of the planned try
  std::optional<TimerId> retry_timer_;
  std::optional<std::chrono::system_clock::time_point> restored_at_;
  std::string announced_sink_;  // the sink the owner was last told of
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace tv
