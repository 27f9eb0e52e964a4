#pragma once
// The native audio output on Linux: one GStreamer pipeline per deck
//   source → decodebin → convert → resample → fade volume (controller curve)
//     → equaliser → master volume → level → pulsesink
// The two decks' streams are mixed by the sound server. Fades are control
// points on the fade volume, applied per sample on each track's own clock; a
// planned start waits on the leading deck's pipeline clock.
#include <gst/gst.h>

#include <atomic>
#include <memory>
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
  void when_heard(int deck, double position, std::function<void()> fn) override;
  void start_with(int deck, int leader, double position) override;
  void cancel_start(int deck) override;
  void set_volume(double volume) override;
  void set_equalizer(const std::vector<double>& gains_db) override;
  double level_db() override;
  std::vector<OutputDevice> devices() override;
  bool set_device(const std::string& id) override;

  struct Deck;  // one pipeline and what is known of it

 private:
  GstAudioOutput();
  void on_message(Deck& deck, GstMessage* message);
  void on_device_message(GstMessage* message);
  void report_ready(Deck& deck);
  void arm_start_timer(int deck);
  void fire_start(int deck, std::uint64_t serial);
  void watch_heard();
  void check_heard();

  AudioOutputEvents events_;
  std::unique_ptr<Deck> decks_[2];
  double volume_ = 1.0;
  std::vector<double> equalizer_ = std::vector<double>(10, 0.0);
  std::string device_;        // empty: default
  std::string device_name_;
  GstDeviceMonitor* monitor_ = nullptr;
  guint monitor_watch_ = 0;
  guint heard_timer_ = 0;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace tv::linux_desktop
