#pragma once
// An audio output driven by a fake clock: decks advance only when the test says
// so, every scheduled gain point and start is recorded, and the backend's
// callbacks fire the way the real one fires them (on ready, start, end).
#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "platform/platform.hpp"

namespace tv::testing {

class FakeAudioOutput : public AudioOutput {
 public:
  struct Deck {
    bool loaded = false;
    std::string address;
    bool embedded = false;
    bool playing = false;
    double position = 0;  // heard
    double duration = 0;
    std::vector<GainPoint> gain;
    std::vector<std::pair<double, std::function<void()>>> mixed_waits;
    bool wanted = false;         // kept while the output is lost
    bool ready_pending = false;  // loaded while the output was lost: ready once it is back
  };
  struct Start {
    int deck;
    int leader;
    double position;
  };

  void set_events(AudioOutputEvents e) override { events = std::move(e); }
  void load(int d, const AudioSource& source, double position) override {
    cancel_start(d);  // as the real output: a new track takes the deck's planned start away
    auto& k = decks[d];
    k = Deck{};
    k.loaded = true;
    k.address = source.address;
    k.embedded = source.data != nullptr;
    k.position = position;
    k.duration = durations.count(source.address) ? durations[source.address] : 100.0;
    loads.push_back(source.address);
    if (lost) {
      k.ready_pending = true;
      return;
    }
    if (auto_ready) ready(d);
  }
  void ready(int d) {
    if (events.on_ready) events.on_ready(d, decks[d].duration);
  }
  void unload(int d) override {
    decks[d] = Deck{};
    cancel_start(d);
  }
  void play(int d) override {
    decks[d].wanted = true;
    decks[d].playing = !lost;
  }
  void pause(int d) override { decks[d].playing = decks[d].wanted = false; }
  void seek(int d, double position) override {
    decks[d].position = position;
    seeks.push_back({d, position});
  }
  double heard_position(int d) override { return decks[d].position; }
  // What is processed runs ahead of what is heard by the sink's buffer.
  double processed_position(int d) override { return decks[d].position + lead; }
  void set_gain_points(int d, std::vector<GainPoint> points) override { decks[d].gain = std::move(points); }
  void when_mixed(int d, double position, std::function<void()> fn) override {
    decks[d].mixed_waits.emplace_back(position, std::move(fn));
  }
  void start_with(int d, int leader, double position) override { starts.push_back({d, leader, position}); }
  void cancel_start(int d) override {
    std::erase_if(starts, [d](const Start& s) { return s.deck == d; });
  }
  // The held output stops at once here (the real one first renders the dip).
  void hold(double ramp) override {
    held = true;
    hold_ramps.push_back(ramp);
  }
  void release(double) override { held = false; }
  void set_volume(double v) override { volume = v; }
  void set_equalizer(const std::vector<double>& g) override { equalizer = g; }
  double level_db() override { return -18.0; }
  void watch_level(bool on) override { level_watched = on; }
  std::vector<OutputDevice> devices() override { return device_list; }
  bool reopen() override {
    ++reopens;
    if (!server_up) return false;
    lost = false;
    current_sink = up_sink;
    for (int d = 0; d < 2; ++d) {
      auto& k = decks[d];
      k.playing = k.loaded && k.wanted;
      if (k.ready_pending) {
        k.ready_pending = false;
        if (auto_ready) ready(d);
      }
    }
    return true;
  }
  OutputSink sink() override { return lost ? OutputSink{} : current_sink; }
  // The sound server goes away (as the real output reports it): decks keep their
  // track and position, nothing moves until reopen() succeeds.
  void lose_output(const std::string& detail = "Connection terminated") {
    lost = true;
    server_up = false;
    starts.clear();
    for (auto& k : decks) {
      k.wanted = k.wanted || k.playing;
      k.playing = false;
      for (auto& w : k.mixed_waits) w.second();
      k.mixed_waits.clear();
    }
    if (events.on_output_failed) events.on_output_failed(detail);
  }
  bool set_device(const std::string& id) override {
    for (const auto& d : device_list) {
      if (d.id == id) {
        device = id;
        return true;
      }
    }
    return false;
  }

  // Moves the clock on by `seconds`, in small steps, firing what falls due (a held output stands still).
  void advance(double seconds, double step = 0.005) {
    if (held) return;
    for (double t = 0; t < seconds - 1e-9; t += step) {
      for (int d = 0; d < 2; ++d) {
        auto& k = decks[d];
        if (!k.loaded || !k.playing) continue;
        k.position = std::min(k.position + step, k.duration);
      }
      for (int d = 0; d < 2; ++d) fire_due(d);
    }
  }
  // Gain the deck applies at a track position (linear between points).
  double gain_at(int d, double position) const {
    const auto& g = decks[d].gain;
    if (g.empty()) return 1.0;
    if (position <= g.front().position) return g.front().gain;
    for (std::size_t i = 1; i < g.size(); ++i) {
      if (position <= g[i].position) {
        const double span = g[i].position - g[i - 1].position;
        const double x = span > 0 ? (position - g[i - 1].position) / span : 1.0;
        return g[i - 1].gain + (g[i].gain - g[i - 1].gain) * x;
      }
    }
    return g.back().gain;
  }

  AudioOutputEvents events;
  Deck decks[2];
  std::map<std::string, double> durations;
  std::vector<std::string> loads;
  std::vector<std::pair<int, double>> seeks;
  std::vector<Start> starts;
  std::vector<OutputDevice> device_list{{"", "Sortie par défaut"}, {"hdmi", "HDMI"}};
  std::string device;
  std::vector<double> equalizer;
  double volume = 1;
  bool held = false;
  bool level_watched = true;
  std::vector<double> hold_ramps;
  double lead = 0.05;
  bool auto_ready = true;
  bool lost = false;      // the output is gone
  bool server_up = true;  // whether reopen() would succeed
  int reopens = 0;
  OutputSink up_sink{"PulseAudio", false};  // what opens when the server answers
  OutputSink current_sink{"PulseAudio", false};

 private:
  void fire_due(int d) {
    auto& k = decks[d];
    for (std::size_t i = 0; i < k.mixed_waits.size();) {
      if (k.position >= k.mixed_waits[i].first - 1e-9) {
        auto fn = std::move(k.mixed_waits[i].second);
        k.mixed_waits.erase(k.mixed_waits.begin() + static_cast<long>(i));
        fn();
      } else {
        ++i;
      }
    }
    for (std::size_t i = 0; i < starts.size(); ++i) {
      const Start s = starts[i];
      if (s.leader == d && k.position >= s.position - 1e-9) {
        starts.erase(starts.begin() + static_cast<long>(i));
        decks[s.deck].playing = decks[s.deck].wanted = true;
        if (events.on_started) events.on_started(s.deck);
        break;
      }
    }
    if (k.loaded && k.playing && k.position >= k.duration) {
      k.playing = false;
      if (events.on_ended) events.on_ended(d);
    }
  }
};

}  // namespace tv::testing
