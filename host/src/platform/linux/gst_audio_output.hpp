#pragma once
// The native audio output on Linux: one GStreamer pipeline, one stream to the
// sound server.
//   deck bin: source → decodebin → convert → resample → fade volume (controller curve)
//   output:   audiomixer → transport volume (pause dips) → equaliser (10 peaking bands) → master volume →
//             level → pulsesink (else GStreamer's automatic sink, else ALSA)
// A deck bin is linked to the mixer only while its track plays. A prepared
// (armed) deck holds its first buffer back and is linked with a pad offset, so
// its first sample is mixed exactly where the outgoing track reaches the
// crossfade point; fades are control points on each deck's fade volume, applied
// per sample on the track's own clock.
// A failure of the sink or the sound server is not a failure of any track: the
// output goes away, every deck keeps its track and position, and reopen()
// builds it again when the engine asks.
#include <gio/gio.h>
#include <gst/gst.h>

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "platform/platform.hpp"

namespace tv::linux_desktop {

class GstAudioOutput : public AudioOutput {
 public:
  // nullptr when GStreamer or one of the elements it needs is missing.
  static std::unique_ptr<GstAudioOutput> create();
  ~GstAudioOutput() override;

  void set_events(AudioOutputEvents events) override { events_ = std::move(events); }
  void load(int deck, const AudioSource& source, double position) override;
  void unload(int deck) override;
  void play(int deck) override;
  void pause(int deck) override;
  void seek(int deck, double position) override;
  double heard_position(int deck) override;
  double processed_position(int deck) override;
  void set_gain_points(int deck, std::vector<GainPoint> points) override;
  void when_mixed(int deck, double position, std::function<void()> fn) override;
  void start_with(int deck, int leader, double position) override;
  void cancel_start(int deck) override;
  void hold(double ramp) override;
  void release(double ramp) override;
  void set_volume(double volume) override;
  void set_equalizer(const std::vector<double>& gains_db) override;
  double level_db() override;
  void watch_level(bool on) override;
  std::vector<OutputDevice> devices() override;
  bool set_device(const std::string& id) override;
  bool reopen() override;
  OutputSink sink() override { return sink_info_; }

  struct Deck;  // one track's bin and what is known of it
  static constexpr guint kWatchMs = 10;  // how often what waits on the audio clock is checked near its time

 private:
  GstAudioOutput();
  // Builds the output on the first sink that connects; false (and the output
  // counted as failed) when none does.
  bool ensure_output(bool report_failure = true);
  GstElement* open_sink();
  void output_lost(const std::string& detail);
  // Watches for the sound server's socket to appear again while the output is lost.
  void watch_server(bool on);
  void teardown_output();
  void build_deck(Deck& deck);
  void drop_deck(Deck& deck);
  std::vector<std::function<void()>> clear_deck(Deck& deck);
  void link(Deck& deck, GstClockTimeDiff offset);
  GstClockTimeDiff sink_running_time() { return query_running_time().value_or(0); }
  std::optional<GstClockTimeDiff> query_running_time();
  GstClockTimeDiff mixed_until() const { return mixed_until_.load(); }
  bool wants_output() const;
  void update_pipeline_state();
  void set_transport_ramp(double to, double seconds);
  void on_message(GstMessage* message);
  void on_deck_ready(Deck& deck);
  void on_deck_ended(Deck& deck);
  void on_device_message(GstMessage* message);
  void watch(guint ms = kWatchMs);
  guint check_waits();
  Deck* deck_of(GstObject* element);
  void step_equalizer(GstClockTimeDiff at);

  AudioOutputEvents events_;
  std::unique_ptr<Deck> decks_[2];
  GstElement* pipeline_ = nullptr;
  GstElement* mixer_ = nullptr;
  GstElement* eq_ = nullptr;
  GstElement* transport_ = nullptr;
  GstElement* master_ = nullptr;
  GstElement* sink_ = nullptr;
  guint bus_watch_ = 0;
  std::atomic<GstClockTimeDiff> mixed_until_{0};
  // The player's pause: Dipping until the dip is heard, then Held (pipeline paused).
  enum class Hold { None, Dipping, Held };
  Hold hold_ = Hold::None;
  bool played_ = false;  // the output has played since it was built (else it rests at READY)
  // Nothing wanted any more: the output stops once the mixed audio is heard out.
  bool idle_pending_ = false;
  GstClockTimeDiff idle_at_ = 0;
  double idle_deadline_ = 0;
  GstClockTimeDiff hold_heard_at_ = 0;  // running time by which the dip is heard
  double hold_deadline_ = 0;
  // The transport gain's current ramp, on the output's running time.
  GstClockTimeDiff ramp_start_ = 0;
  GstClockTimeDiff ramp_end_ = 0;
  double ramp_from_ = 1.0;
  double ramp_to_ = 1.0;
  double level_ = -100;
  GstElement* meter_ = nullptr;  // the level element (owned by the pipeline)
  bool level_watched_ = true;
  double volume_ = 1.0;
  // The equaliser's band gains. A change ramps on the output's own clock: a probe on
  // the filter's input moves the gains buffer by buffer (a step in a filter's gain
  // clicks). Written on the main thread, read on the streaming thread.
  struct EqualizerRamp {
    std::mutex lock;
    std::vector<double> from = std::vector<double>(10, 0.0);
    std::vector<double> to = from;
    std::vector<double> applied = from;
    GstClockTimeDiff start = 0;
    bool active = false;
  };
  EqualizerRamp eq_ramp_;
  std::vector<GObject*> eq_bands_;  // the filter's bands, in order (held until the output goes)
  std::string device_;  // empty: default
  OutputSink sink_info_;  // the sink in use
  // The sink or the sound server failed: nothing is built until reopen().
  bool output_failed_ = false;
  bool refusals_logged_ = false;  // the sinks' refusals of this outage are in the log
  GFileMonitor* server_watch_ = nullptr;
  std::string device_name_;
  GstDeviceMonitor* monitor_ = nullptr;
  guint monitor_watch_ = 0;
  guint watch_timer_ = 0;
  guint watch_ms_ = 0;  // the pending check's interval
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace tv::linux_desktop
