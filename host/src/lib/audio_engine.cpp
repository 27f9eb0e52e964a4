#include "lib/audio_engine.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "lib/bridge.hpp"
#include "lib/identity.hpp"
#include "lib/logging.hpp"
#include "lib/url.hpp"

namespace tv {

using nlohmann::json;

namespace audio {

Curves equal_power_curves(int points) {
  Curves c;
  c.fade_out.resize(static_cast<std::size_t>(points));
  c.fade_in.resize(static_cast<std::size_t>(points));
  for (int i = 0; i < points; ++i) {
    const double x = points > 1 ? static_cast<double>(i) / (points - 1) : 1.0;
    c.fade_out[static_cast<std::size_t>(i)] = std::cos(x * std::numbers::pi / 2);
    c.fade_in[static_cast<std::size_t>(i)] = std::sin(x * std::numbers::pi / 2);
  }
  return c;
}

std::vector<GainPoint> curve_points(const std::vector<double>& curve, double start, double length) {
  std::vector<GainPoint> out;
  out.reserve(curve.size());
  const double steps = curve.size() > 1 ? static_cast<double>(curve.size() - 1) : 1.0;
  for (std::size_t i = 0; i < curve.size(); ++i) {
    out.push_back({start + length * static_cast<double>(i) / steps, curve[i]});
  }
  return out;
}

double crossfade_length(double seconds) {
  if (!std::isfinite(seconds) || seconds <= 0) return kDefaultCrossfade;
  return std::max(kMinCrossfade, seconds);
}

double next_retry_delay(double previous) {
  if (!std::isfinite(previous) || previous < kRetryFirst) return kRetryFirst;
  return std::min(kRetryMax, previous * 2);
}

}  // namespace audio

ResolvedSource resolve_audio_source(const std::string& address, const AudioSourcePolicy& policy) {
  const auto refused = [&] { return ResolvedSource{std::nullopt, "Adresse audio refusée : " + address}; };
  if (address.empty()) return {std::nullopt, "Adresse audio vide"};
  if (std::any_of(address.begin(), address.end(), [](unsigned char c) { return c < 0x20 || c == 0x7f; })) {
    return refused();
  }
  if (address.front() == '/' && (address.size() < 2 || address[1] != '/')) {
    if (!address.starts_with("/audio/")) return refused();
    auto found = policy.embedded ? policy.embedded(address) : std::nullopt;
    if (!found) return {std::nullopt, "Fichier audio introuvable : " + address};
    found->address = address;
    return {std::move(found), {}};
  }
  const auto url = parse_url(address);
  if (!url || url->scheme != "https" || url->host.empty()) return refused();
  if (address.find('@') != std::string::npos) return refused();  // no credentials in a track address
  if (!url->port.empty() && url->port != "443") return refused();
  const auto& host = url->host;
  const auto& domain = policy.vendor_domain;
  const bool vendor_sub =
      !domain.empty() && host.size() > domain.size() + 1 && host.ends_with("." + domain);
  if (host != policy.media_host && !vendor_sub) return refused();
  AudioSource s;
  s.address = address;
  s.uri = address;
  return {s, {}};
}

const char* deck_state_name(DeckState state) {
  switch (state) {
    case DeckState::Empty: return "empty";
    case DeckState::Loading: return "loading";
    case DeckState::Ready: return "ready";
    case DeckState::Playing: return "playing";
    case DeckState::Paused: return "paused";
    case DeckState::FadingOut: return "fading-out";
    case DeckState::Ended: return "ended";
    case DeckState::Failed: return "failed";
  }
  return "empty";
}

AudioEngine::AudioEngine(Platform& platform, AudioOutput& output, AudioSourcePolicy policy, Emit emit)
    : platform_(platform), output_(output), policy_(std::move(policy)), emit_(std::move(emit)) {
  AudioOutputEvents events;
  std::weak_ptr<bool> alive = alive_;
  events.on_ready = [this, alive](int d, double duration) {
    if (!alive.expired()) on_ready(d, duration);
  };
  events.on_started = [this, alive](int d) {
    if (!alive.expired()) on_started(d);
  };
  events.on_ended = [this, alive](int d) {
    if (!alive.expired()) on_ended(d);
  };
  events.on_error = [this, alive](int d, const std::string& detail) {
    if (!alive.expired()) on_error(d, detail);
  };
  events.on_output_failed = [this, alive](const std::string& detail) {
    if (!alive.expired()) on_output_failed(detail);
  };
  events.on_output_may_return = [this, alive] {
    // Tried soon, whatever the wait had grown to; a failed try goes on with the growing waits.
    if (!alive.expired() && output_lost_) schedule_retry(audio::kReturnGrace);
  };
  events.on_device_lost = [this, alive](const std::string& name) {
    if (alive.expired()) return;
    emit_("audio:device-lost",
          json{{"device", name},
               {"message", "La sortie audio « " + name + " » n'est plus disponible : lecture sur la sortie par défaut"}});
  };
  output_.set_events(std::move(events));
}

AudioEngine::~AudioEngine() {
  alive_.reset();
  if (timer_) platform_.clear_timeout(*timer_);
  if (retry_timer_) platform_.clear_timeout(*retry_timer_);
  output_.set_events({});
}

AudioEngine::Deck& AudioEngine::deck(int d) {
  if (d != 0 && d != 1) throw CommandError("Platine inconnue : " + std::to_string(d));
  return decks_[d];
}

json AudioEngine::tag(int d) const {
  return json{{"deck", d}, {"gen", decks_[d].gen}};
}

// The deck's fade and ramp points in the order of the track.
std::vector<GainPoint> AudioEngine::envelope(int d) const {
  const auto& k = decks_[d];
  std::vector<GainPoint> points = k.fade;
  points.insert(points.end(), k.ramp.begin(), k.ramp.end());
  std::stable_sort(points.begin(), points.end(),
                   [](const GainPoint& a, const GainPoint& b) { return a.position < b.position; });
  return points;
}

void AudioEngine::apply_gain(int d) {
  std::vector<GainPoint> points = envelope(d);
  if (points.empty()) points.push_back({0, 1.0});
  output_.set_gain_points(d, std::move(points));
}

// The deck's gain at a position of its track: its fade and ramp points, linearly
// between them (as the backend applies them).
double AudioEngine::gain_at(int d, double position) const {
  const std::vector<GainPoint> points = envelope(d);
  if (points.empty()) return 1.0;
  if (position <= points.front().position) return points.front().gain;
  for (std::size_t i = 1; i < points.size(); ++i) {
    const auto& a = points[i - 1];
    const auto& b = points[i];
    if (position <= b.position) {
      const double span = b.position - a.position;
      return span > 0 ? a.gain + (b.gain - a.gain) * (position - a.position) / span : b.gain;
    }
  }
  return points.back().gain;
}

// A ramp that starts just ahead of what the deck has processed, from the level it
// has there (mid-fade too: a jump to full level first would click). What the
// fade still had to do after that point is dropped.
void AudioEngine::ramp_now(int d, double to, double seconds) {
  auto& k = decks_[d];
  const double p = output_.processed_position(d) + audio::kRampLead;
  const double from = gain_at(d, p);
  std::erase_if(k.fade, [p](const GainPoint& g) { return g.position >= p; });
  k.ramp = {{p, from}, {p + seconds, to}};
  apply_gain(d);
}

void AudioEngine::fail(int d, const std::string& message) {
  auto& k = decks_[d];
  k.state = DeckState::Failed;
  k.want_play = false;
  json payload = tag(d);
  payload["message"] = message;
  payload["address"] = k.address;
  emit_("audio:error", payload);
}

void AudioEngine::start_load(int d, const AudioSource& source, double position) {
  auto& k = decks_[d];
  k.fade.clear();
  k.ramp.clear();
  k.dipped_until.reset();
  apply_gain(d);
  output_.load(d, source, std::max(0.0, position));
  announce_sink();
}

json AudioEngine::load(int d, const std::string& address, double position, bool play) {
  auto& k = deck(d);
  if (!std::isfinite(position)) position = 0;
  if (armed_ == d) {
    // Its planned start goes with the output's load (after the dip, if it is dipping out).
    start_pending_ = false;
    armed_.reset();
    armed_address_.clear();
  }
  if (fading_out_ == d) {
    // The outgoing deck of a running fade takes a new track: the fade is over.
    fading_out_.reset();
  }
  if (d == active_) cancel_crossfade();
  const bool audible = k.state == DeckState::Playing;
  const auto dip_end = k.dipped_until;
  k.gen = ++next_gen_;
  k.address = address;
  k.duration = 0;
  k.seeking = false;
  k.want_play = play;
  const std::uint64_t gen = k.gen;
  auto resolved = resolve_audio_source(address, policy_);
  if (!resolved.source) {
    output_.unload(d);
    fail(d, resolved.error);
    update_timer();
    return tag(d);
  }
  k.state = DeckState::Loading;
  if (!audible && !dip_end) {
    start_load(d, *resolved.source, position);
  } else {
    // The old track dips to silence first (or ends the dip it is in, a deck
    // stopping); the new one starts once the dip is mixed.
    double until = dip_end.value_or(0);
    if (!dip_end) {
      ramp_now(d, audio::kSilence, audio::kSkipRamp);
      until = k.ramp.back().position;
    }
    std::weak_ptr<bool> alive = alive_;
    output_.when_mixed(d, until, [this, alive, d, gen, source = *resolved.source, position] {
      if (alive.expired() || decks_[d].gen != gen) return;
      start_load(d, source, position);
      // The new track comes up from the dip's silence instead of starting mid-wave.
      decks_[d].ramp = {{position, audio::kSilence}, {position + audio::kSkipRamp, 1.0}};
      apply_gain(d);
    });
  }
  update_timer();
  return tag(d);
}

void AudioEngine::play(int d) {
  auto& k = deck(d);
  switch (k.state) {
    case DeckState::Loading:
      k.want_play = true;
      return;
    case DeckState::Ended:
      output_.seek(d, 0);
      [[fallthrough]];
    case DeckState::Ready:
    case DeckState::Paused:
      if (k.state == DeckState::Paused && k.dipped_until) {
        // Stopped after a dip while the other deck went on: it comes up from silence.
        const double p = output_.processed_position(d);
        k.ramp = {{p, audio::kSilence}, {p + audio::kSeekRamp, 1.0}};
        k.dipped_until.reset();
        apply_gain(d);
      }
      if (d != active_ && !fading_out_) {
        // The page started the other deck itself: it becomes the audible one.
        cancel_crossfade();
        if (armed_ == d) armed_.reset();
        active_ = d;
      }
      k.want_play = true;
      k.state = DeckState::Playing;
      output_.play(d);
      // A paused track that stood in the held output leaves it while it is silent.
      if (held_ && decks_[other(d)].state == DeckState::Paused) output_.pause(other(d));
      // Back from a pause: the output rises from silence where it stood.
      release_hold();
      if (fading_out_ != other(d) && decks_[other(d)].state == DeckState::Playing) {
        // Outside a fade only one track sounds.
        decks_[other(d)].state = DeckState::Paused;
        decks_[other(d)].want_play = false;
        stop_once_dipped(other(d));
      }
      break;
    default:
      return;
  }
  schedule_crossfade();
  update_timer();
}

void AudioEngine::pause(int d) {
  auto& k = deck(d);
  k.want_play = false;
  if (k.state != DeckState::Playing) return;
  k.state = DeckState::Paused;
  if (d == active_) {
    // The player's pause: the whole output dips and stops where it stands, so
    // both decks of a running fade fall silent and the fade goes on from there.
    cancel_crossfade();
    if (!held_) {
      held_ = true;
      output_.hold(audio::kPauseRamp);
    }
  } else {
    stop_once_dipped(d);
  }
  update_timer();
}

void AudioEngine::release_hold() {
  if (!held_) return;
  held_ = false;
  output_.release(audio::kPauseRamp);
}

// A deck that stops while the output goes on: its level dips first, and it
// leaves the output once the dip is mixed (a cut mid-wave clicks). A skip's
// dip already under way is the one waited for.
double AudioEngine::dip(int d) {
  auto& k = decks_[d];
  if (!k.dipped_until) {
    ramp_now(d, audio::kSilence, audio::kSkipRamp);
    k.dipped_until = k.ramp.back().position;
  }
  return *k.dipped_until;
}

void AudioEngine::stop_once_dipped(int d) {
  auto& k = decks_[d];
  const double until = dip(d);
  const std::uint64_t gen = k.gen;
  std::weak_ptr<bool> alive = alive_;
  output_.when_mixed(d, until, [this, alive, d, gen] {
    if (alive.expired() || decks_[d].gen != gen || decks_[d].state != DeckState::Paused) return;
    output_.pause(d);
  });
}

void AudioEngine::seek(int d, double position) {
  auto& k = deck(d);
  if (!std::isfinite(position)) throw CommandError("Position invalide");
  position = std::max(0.0, position);
  if (k.duration > 0) position = std::min(position, k.duration);
  if (d == active_) cancel_crossfade();
  if (k.state != DeckState::Playing) {
    k.fade.clear();
    k.ramp.clear();
    k.dipped_until.reset();
    apply_gain(d);
    output_.seek(d, position);
    if (k.state == DeckState::Ended) k.state = DeckState::Paused;
    return;
  }
  ramp_now(d, audio::kSilence, audio::kSeekRamp);
  k.seeking = true;  // no hand-over is planned from the old position meanwhile
  const std::uint64_t gen = k.gen;
  std::weak_ptr<bool> alive = alive_;
  output_.when_mixed(d, k.ramp.back().position, [this, alive, d, gen, position] {
    if (alive.expired() || decks_[d].gen != gen) return;
    auto& deck_now = decks_[d];
    deck_now.seeking = false;
    output_.seek(d, position);
    deck_now.fade.clear();  // a fade-in of this track is replaced by the recovery ramp
    deck_now.ramp = {{position, audio::kSilence}, {position + audio::kSeekRamp, 1.0}};
    deck_now.dipped_until.reset();
    apply_gain(d);
    if (d == active_) schedule_crossfade();
  });
}

json AudioEngine::arm(const std::string& address) {
  // The page repeats its peek; only a change of the next track acts (a refused
  // or broken next track is not retried until it changes).
  if (address == armed_address_) {
    if (armed_) return tag(*armed_);
    const int idle = other(active_);
    return decks_[idle].address == address && !address.empty() ? tag(idle) : json{{"deck", idle}, {"gen", nullptr}};
  }
  armed_address_ = address;
  const int idle = other(active_);
  if (address.empty()) {
    cancel_crossfade();
    if (armed_) {
      output_.unload(*armed_);
      decks_[*armed_].state = DeckState::Empty;
      armed_.reset();
    }
    return json{{"deck", idle}, {"gen", nullptr}};
  }
  if (fading_out_) return json{{"deck", idle}, {"gen", nullptr}};  // loaded once the fade is over
  cancel_crossfade();
  auto& k = decks_[idle];
  k.gen = ++next_gen_;
  k.address = address;
  k.duration = 0;
  k.seeking = false;
  k.want_play = false;
  auto resolved = resolve_audio_source(address, policy_);
  if (!resolved.source) {
    armed_.reset();
    output_.unload(idle);
    fail(idle, resolved.error);
    return tag(idle);
  }
  armed_ = idle;
  k.state = DeckState::Loading;
  if (const auto dip_end = k.dipped_until) {
    // The deck still sounds its dip (a fade taken back a moment ago): cut mid-wave it would click.
    const std::uint64_t gen = k.gen;
    std::weak_ptr<bool> alive = alive_;
    output_.when_mixed(idle, *dip_end, [this, alive, idle, gen, source = *resolved.source] {
      if (alive.expired() || decks_[idle].gen != gen) return;
      start_load(idle, source, 0);
    });
  } else {
    start_load(idle, *resolved.source, 0);
  }
  return tag(idle);
}

void AudioEngine::skip() {
  auto& k = decks_[active_];
  if (k.state != DeckState::Playing) return;
  cancel_crossfade();
  dip(active_);
}

json AudioEngine::cancel_fade() {
  if (!fading_out_) {
    json t = tag(active_);
    t["cancelled"] = false;
    return t;
  }
  const int out = *fading_out_;
  const int in = active_;
  fading_out_.reset();
  auto& o = decks_[out];
  o.dipped_until.reset();
  ramp_now(out, 1.0, audio::kSeekRamp);  // up from where the fade-out stood; the rest of it is dropped
  o.state = DeckState::Playing;
  o.want_play = true;
  active_ = out;
  auto& i = decks_[in];
  i.state = DeckState::Paused;
  i.want_play = false;
  stop_once_dipped(in);
  // The page arms its next track again (the one that was fading in, most likely).
  armed_address_.clear();
  update_timer();
  json t = tag(out);
  t["cancelled"] = true;
  return t;
}

void AudioEngine::set_volume(double volume) {
  if (!std::isfinite(volume)) throw CommandError("Volume invalide");
  output_.set_volume(std::clamp(volume, 0.0, 1.0));
}

void AudioEngine::set_crossfade(double seconds) {
  const double length = audio::crossfade_length(seconds);
  if (length == crossfade_) return;
  crossfade_ = length;
  if (start_pending_) {
    cancel_crossfade();
    schedule_crossfade();
  }
}

void AudioEngine::set_equalizer(const std::vector<double>& gains_db) {
  if (gains_db.size() != audio::kEqBands) throw CommandError("L'égaliseur attend 10 bandes");
  std::vector<double> g;
  for (double v : gains_db) {
    if (!std::isfinite(v)) throw CommandError("Gain d'égaliseur invalide");
    g.push_back(std::clamp(v, audio::kEqMinDb, audio::kEqMaxDb));
  }
  output_.set_equalizer(g);
}

json AudioEngine::devices() {
  json list = json::array();
  for (const auto& d : output_.devices()) list.push_back(json{{"id", d.id}, {"name", d.name}});
  return list;
}

void AudioEngine::set_device(const std::string& id) {
  if (!output_.set_device(id)) throw CommandError("Sortie audio introuvable : " + id);
}

json AudioEngine::state() {
  json decks = json::array();
  for (int d = 0; d < 2; ++d) {
    const auto& k = decks_[d];
    decks.push_back(json{{"deck", d},
                         {"gen", k.gen},
                         {"state", deck_state_name(k.state)},
                         {"address", k.address},
                         {"duration", k.duration},
                         {"position", k.state == DeckState::Empty ? 0.0 : output_.heard_position(d)}});
  }
  const OutputSink sink = output_.sink();
  return json{{"active", active_},
              {"output", json{{"lost", output_lost_}, {"sink", sink.name}, {"fallback", sink.fallback}}},
              {"crossfade", crossfade_},
              {"crossfading", fading_out_.has_value()},
              {"armed", armed_ ? json(*armed_) : json()},
              {"decks", decks}};
}

void AudioEngine::reset() {
  for (int d = 0; d < 2; ++d) {
    output_.cancel_start(d);
    output_.unload(d);
    decks_[d] = Deck{};
  }
  active_ = 0;
  armed_.reset();
  armed_address_.clear();
  start_pending_ = false;
  fading_out_.reset();
  release_hold();
  update_timer();
}

// Plans the hand-over from the active deck to the armed one: the fade-out is
// laid on the outgoing track's own clock at "length − crossfade", the fade-in on
// the incoming track's first seconds, and the backend starts the incoming deck
// when the outgoing one is heard at that position.
void AudioEngine::schedule_crossfade() {
  if (fading_out_ || start_pending_ || !armed_) return;
  const int out = active_;
  const int in = *armed_;
  auto& o = decks_[out];
  auto& i = decks_[in];
  if (o.state != DeckState::Playing || o.seeking || o.duration <= 0 || i.state != DeckState::Ready || i.dipped_until) {
    return;
  }
  const double processed = output_.processed_position(out);
  const double trigger = std::max(o.duration - crossfade_, processed + audio::kRampLead);
  const double length = std::min(crossfade_, o.duration - trigger);
  if (length < audio::kMinFade) return;  // too late: the track ends and the page moves on
  o.fade = audio::curve_points(curves_.fade_out, trigger, length);  // a recovery ramp before it stays
  apply_gain(out);
  i.fade = audio::curve_points(curves_.fade_in, 0, length);
  i.ramp.clear();
  apply_gain(in);
  start_pending_ = true;
  output_.start_with(in, out, trigger);
}

void AudioEngine::cancel_crossfade() {
  if (!start_pending_) return;
  start_pending_ = false;
  auto& o = decks_[active_];
  const bool begun = armed_ && !o.fade.empty() &&
                     output_.processed_position(active_) + audio::kRampLead > o.fade.front().position;
  if (!begun) {
    if (armed_) output_.cancel_start(*armed_);
    o.fade.clear();
    apply_gain(active_);
    return;
  }
  // The fade is already mixed, though not yet heard: the outgoing track rises
  // from the level it reached, and the incoming one dips out of the mixer before
  // it is prepared again from its start (taken out at once, it was a click).
  ramp_now(active_, 1.0, audio::kSeekRamp);
  const int in = *armed_;
  const double until = dip(in);
  const std::uint64_t gen = decks_[in].gen;
  std::weak_ptr<bool> alive = alive_;
  output_.when_mixed(in, until, [this, alive, in, gen] {
    auto& k = decks_[in];
    if (alive.expired() || k.gen != gen || k.state != DeckState::Ready) return;
    output_.cancel_start(in);
    output_.pause(in);    // out of the mixer if it had started meanwhile
    output_.seek(in, 0);  // prepared again from its start
    k.fade.clear();
    k.ramp.clear();
    k.dipped_until.reset();
    apply_gain(in);
    schedule_crossfade();
  });
}

void AudioEngine::on_ready(int d, double duration) {
  auto& k = decks_[d];
  if (k.state != DeckState::Loading) return;
  k.duration = duration > 0 && std::isfinite(duration) ? duration : 0;
  k.state = DeckState::Ready;
  json payload = tag(d);
  payload["duration"] = k.duration;
  emit_("audio:loaded", payload);
  if (k.want_play) {
    play(d);
  } else if (armed_ == d) {
    schedule_crossfade();
  }
}

void AudioEngine::on_started(int d) {
  if (!start_pending_ || armed_ != d) return;
  start_pending_ = false;
  const int out = active_;
  auto& i = decks_[d];
  i.state = DeckState::Playing;
  i.want_play = true;
  decks_[out].state = DeckState::FadingOut;
  fading_out_ = out;
  active_ = d;
  armed_.reset();
  armed_address_.clear();
  json payload = tag(d);
  payload["from"] = out;
  payload["fromGen"] = decks_[out].gen;
  payload["duration"] = i.duration;
  payload["address"] = i.address;
  payload["length"] = i.fade.empty() ? 0.0 : i.fade.back().position;
  emit_("audio:crossfade-started", payload);
  update_timer();
}

void AudioEngine::finish_crossfade() {
  const int out = *fading_out_;
  fading_out_.reset();
  output_.unload(out);
  decks_[out].state = DeckState::Empty;
  decks_[out].fade.clear();
  decks_[out].ramp.clear();
  decks_[out].dipped_until.reset();
  json payload = tag(out);
  payload["active"] = active_;
  payload["activeGen"] = decks_[active_].gen;
  emit_("audio:crossfade-completed", payload);
  if (!armed_address_.empty()) {
    const std::string next = std::exchange(armed_address_, std::string());
    arm(next);
  }
  update_timer();
}

void AudioEngine::on_ended(int d) {
  if (fading_out_ == d) {
    finish_crossfade();
    return;
  }
  auto& k = decks_[d];
  if (k.state != DeckState::Playing) return;
  k.state = DeckState::Ended;
  k.want_play = false;
  if (d == active_) cancel_crossfade();
  emit_("audio:ended", tag(d));
  update_timer();
}

void AudioEngine::on_error(int d, const std::string& detail) {
  auto& k = decks_[d];
  if (k.state == DeckState::Empty || k.state == DeckState::Failed) return;
  if (fading_out_ == d) {
    finish_crossfade();
    return;
  }
  if (armed_ == d) {
    cancel_crossfade();
    armed_.reset();
  }
  if (d == active_) cancel_crossfade();
  output_.unload(d);
  fail(d, "Lecture impossible de " + k.address + " : fichier audio illisible (" + detail + ")");
  update_timer();
}

// The sink or the sound server failed: no track is at fault. Every deck keeps
// its track, position and state (a playing track still counts as playing), the
// page hears of it once, and the output is tried again with a growing wait
// until it comes back; then the same tracks go on where they stood.
void AudioEngine::on_output_failed(const std::string& detail) {
  if (output_lost_) return;  // tries already under way
  output_lost_ = true;
  const bool soon_again = restored_at_ && platform_.now() - *restored_at_ < audio::kRetryStable;
  retry_delay_ = soon_again ? audio::next_retry_delay(retry_delay_) : audio::kRetryFirst;
  // A planned hand-over is planned again once the output is back; a running one
  // had reached the outgoing track's end: it is over.
  if (start_pending_) {
    start_pending_ = false;
    if (armed_) output_.cancel_start(*armed_);
    decks_[active_].fade.clear();
    apply_gain(active_);
  }
  if (fading_out_) finish_crossfade();
  logging::warn("Audio output lost ({}): the tracks wait where they stand, next try in {} s", detail, retry_delay_);
  emit_("audio:output-lost",
        json{{"message", "Sortie audio indisponible : la musique reprendra d'elle-même dès que le son sera de retour"},
             {"detail", detail},
             {"retryIn", retry_delay_}});
  schedule_retry(retry_delay_);
}

void AudioEngine::schedule_retry(double seconds) {
  if (retry_timer_) platform_.clear_timeout(*retry_timer_);
  retry_wait_ = seconds;
  std::weak_ptr<bool> alive = alive_;
  const auto wait = std::chrono::milliseconds(static_cast<long long>(seconds * 1000));
  retry_timer_ = platform_.set_timeout(wait, [this, alive] {
    if (alive.expired()) return;
    retry_timer_.reset();
    retry();
  });
}

void AudioEngine::retry() {
  if (!output_lost_) return;
  if (!output_.reopen()) {
    const double previous = std::exchange(retry_delay_, audio::next_retry_delay(retry_delay_));
    // Logged while the wait grows; at its longest the log is not filled with the same line.
    if (retry_delay_ != previous) logging::info("Audio output still unavailable: next try in {} s", retry_delay_);
    schedule_retry(retry_delay_);
    return;
  }
  output_lost_ = false;
  restored_at_ = platform_.now();
  const OutputSink sink = output_.sink();
  announced_sink_ = sink.name;
  logging::info("Audio output back on {}{}", sink.name, sink.fallback ? " (fallback)" : "");
  emit_(
      "audio:output-restored",
      json{{"sink", sink.name},
           {"fallback", sink.fallback},
           {"message", sink.fallback ? "Son rétabli sur la sortie de secours « " + sink.name + " »" : "Son rétabli"}});
  schedule_crossfade();
  update_timer();
}

// A sink other than the preferred one took over when the output opened: the owner is told which.
void AudioEngine::announce_sink() {
  const OutputSink sink = output_.sink();
  if (output_lost_ || sink.name.empty() || sink.name == announced_sink_) return;
  announced_sink_ = sink.name;
  if (!sink.fallback) return;
  emit_("audio:output-fallback",
        json{{"sink", sink.name},
             {"message", "Sortie audio principale indisponible : lecture sur « " + sink.name + " »"}});
}

// Position reports run only while something plays: an idle player costs nothing.
void AudioEngine::update_timer() {
  const bool playing = decks_[0].state == DeckState::Playing || decks_[1].state == DeckState::Playing ||
                       fading_out_.has_value();
  if (playing && !timer_) {
    std::weak_ptr<bool> alive = alive_;
    const auto period = window_shown() ? audio::kPositionPeriod : audio::kHiddenPositionPeriod;
    timer_ = platform_.set_timeout(period, [this, alive] {
      if (alive.expired()) return;
      timer_.reset();
      tick();
    });
  } else if (!playing && timer_) {
    platform_.clear_timeout(*timer_);
    timer_.reset();
  }
}

bool AudioEngine::window_shown() {
  Window* w = platform_.window(std::string(identity::kMainWindow));
  return w && w->is_visible().value_or(true);
}

void AudioEngine::tick() {
  const auto& k = decks_[active_];
  if (k.state == DeckState::Playing || k.state == DeckState::Paused) {
    json payload = tag(active_);
    payload["position"] = output_.heard_position(active_);
    payload["duration"] = k.duration;
    payload["playing"] = k.state == DeckState::Playing;
    emit_("audio:position", payload);
    const bool shown = window_shown();
    output_.watch_level(shown);
    if (shown) emit_("audio:level", json{{"db", output_.level_db()}});
  }
  update_timer();
}

}  // namespace tv
