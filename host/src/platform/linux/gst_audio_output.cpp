#include "platform/linux/gst_audio_output.hpp"

#include <gio/gio.h>
#include <gst/controller/gstdirectcontrolbinding.h>
#include <gst/controller/gstinterpolationcontrolsource.h>

#include <algorithm>
#include <chrono>
#include <cmath>

#include "lib/logging.hpp"

namespace tv::linux_desktop {

namespace {

constexpr double kHeardWaitLimit = 1.5;      // s: a dip never holds a change back longer
constexpr double kCoarseWindow = 0.6;        // s: closer than this, a start waits on the audio clock
constexpr guint kLevelIntervalMs = 250;
constexpr const char* kElements[] = {"giostreamsrc", "decodebin", "audioconvert", "audioresample", "volume",
                                     "equalizer-10bands", "level", "pulsesink"};

double now_s() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

GstClockTime to_clock(double seconds) {
  return seconds <= 0 ? 0 : static_cast<GstClockTime>(std::llround(seconds * static_cast<double>(GST_SECOND)));
}

double to_seconds(gint64 t) {
  return static_cast<double>(t) / static_cast<double>(GST_SECOND);
}

GstElement* make(const char* factory) {
  return gst_element_factory_make(factory, nullptr);
}

// A French word for what went wrong, with GStreamer's own detail.
std::string describe(GError* error) {
  std::string what;
  if (error->domain == GST_STREAM_ERROR) {
    what = "format non reconnu ou données corrompues";
  } else if (error->domain == GST_RESOURCE_ERROR) {
    what = "ressource inaccessible";
  } else {
    what = "erreur du lecteur";
  }
  return what + " : " + (error->message ? error->message : "");
}

}  // namespace

struct GstAudioOutput::Deck {
  int index = 0;
  std::uint64_t serial = 0;  // one per load; messages of an older pipeline are dropped
  GstElement* pipeline = nullptr;
  GstElement* convert = nullptr;
  GstElement* fade = nullptr;
  GstElement* eq = nullptr;
  GstElement* master = nullptr;
  GstElement* sink = nullptr;
  GstControlSource* curve = nullptr;
  guint bus_watch = 0;
  std::shared_ptr<const std::string> owned;
  bool prerolled = false;
  bool seeking_to_start = false;
  bool ready = false;
  bool playing = false;
  double start_position = 0;
  double last_heard = 0;
  double level = -100;
  std::atomic<double> processed{0};
  GstSegment segment{};  // streaming thread only

  struct Wait {
    double position;
    double deadline;
    std::function<void()> fn;
  };
  std::vector<Wait> waits;

  // A planned start: this deck starts when `leader` is heard at `at`.
  std::atomic<std::uint64_t> plan{0};
  bool planned = false;
  int leader = 0;
  double at = 0;
  guint plan_timer = 0;
  GstClockID clock_id = nullptr;
};

namespace {

struct BusContext {
  GstAudioOutput* self;
  GstAudioOutput::Deck* deck;
  std::uint64_t serial;
  std::weak_ptr<bool> alive;
};

struct StartContext {
  GstAudioOutput* self;
  GstAudioOutput::Deck* deck;
  GstElement* pipeline;  // a reference of its own
  std::uint64_t plan;
  std::weak_ptr<bool> alive;
};

void on_pad_added(GstElement*, GstPad* pad, gpointer data) {
  auto* convert = static_cast<GstElement*>(data);
  GstPad* sink = gst_element_get_static_pad(convert, "sink");
  if (!gst_pad_is_linked(sink)) {
    GstCaps* caps = gst_pad_get_current_caps(pad);
    if (!caps) caps = gst_pad_query_caps(pad, nullptr);
    const GstStructure* s = caps ? gst_caps_get_structure(caps, 0) : nullptr;
    if (s && g_str_has_prefix(gst_structure_get_name(s), "audio/")) gst_pad_link(pad, sink);
    if (caps) gst_caps_unref(caps);
  }
  gst_object_unref(sink);
}

// Streaming thread: remembers how far the fade volume has processed the track.
GstPadProbeReturn on_fade_output(GstPad*, GstPadProbeInfo* info, gpointer data) {
  auto* deck = static_cast<GstAudioOutput::Deck*>(data);
  if (info->type & GST_PAD_PROBE_TYPE_EVENT_DOWNSTREAM) {
    GstEvent* event = GST_PAD_PROBE_INFO_EVENT(info);
    if (GST_EVENT_TYPE(event) == GST_EVENT_SEGMENT) {
      const GstSegment* segment = nullptr;
      gst_event_parse_segment(event, &segment);
      gst_segment_copy_into(segment, &deck->segment);
    }
  } else if (info->type & GST_PAD_PROBE_TYPE_BUFFER) {
    GstBuffer* buffer = GST_PAD_PROBE_INFO_BUFFER(info);
    if (GST_BUFFER_PTS_IS_VALID(buffer) && deck->segment.format == GST_FORMAT_TIME) {
      GstClockTime end = GST_BUFFER_PTS(buffer);
      if (GST_BUFFER_DURATION_IS_VALID(buffer)) end += GST_BUFFER_DURATION(buffer);
      const guint64 stream = gst_segment_to_stream_time(&deck->segment, GST_FORMAT_TIME, end);
      if (stream != GST_CLOCK_TIME_NONE) deck->processed.store(to_seconds(static_cast<gint64>(stream)));
    }
  }
  return GST_PAD_PROBE_OK;
}

}  // namespace

std::unique_ptr<GstAudioOutput> GstAudioOutput::create() {
  GError* error = nullptr;
  if (!gst_init_check(nullptr, nullptr, &error)) {
    logging::warn("Native audio unavailable: {}", error ? error->message : "gst_init failed");
    if (error) g_error_free(error);
    return nullptr;
  }
  for (const char* name : kElements) {
    GstElementFactory* f = gst_element_factory_find(name);
    if (!f) {
      logging::warn("Native audio unavailable: no GStreamer element {}", name);
      return nullptr;
    }
    gst_object_unref(f);
  }
  return std::unique_ptr<GstAudioOutput>(new GstAudioOutput());
}

GstAudioOutput::GstAudioOutput() {
  for (int d = 0; d < 2; ++d) {
    decks_[d] = std::make_unique<Deck>();
    decks_[d]->index = d;
  }
}

GstAudioOutput::~GstAudioOutput() {
  alive_.reset();
  for (int d = 0; d < 2; ++d) unload(d);
  if (heard_timer_) g_source_remove(heard_timer_);
  if (monitor_watch_) g_source_remove(monitor_watch_);
  if (monitor_) {
    gst_device_monitor_stop(monitor_);
    gst_object_unref(monitor_);
  }
}

void GstAudioOutput::load(int d, const AudioSource& source, double position) {
  unload(d);
  Deck& k = *decks_[d];
  k.serial++;
  k.prerolled = k.seeking_to_start = k.ready = k.playing = false;
  k.start_position = position;
  k.last_heard = position;
  k.processed.store(position);
  k.level = -100;
  gst_segment_init(&k.segment, GST_FORMAT_UNDEFINED);

  GstElement* src = nullptr;
  if (source.data) {
    k.owned = source.owned;
    GInputStream* in = g_memory_input_stream_new_from_data(source.data, static_cast<gssize>(source.size), nullptr);
    src = make("giostreamsrc");
    g_object_set(src, "stream", in, nullptr);
    g_object_unref(in);
  } else {
    src = make("souphttpsrc");
    if (!src) {
      if (events_.on_error) events_.on_error(d, "lecture https indisponible (souphttpsrc absent)");
      return;
    }
    g_object_set(src, "location", source.uri.c_str(), "timeout", 15u, nullptr);
  }
  GstElement* decode = make("decodebin");
  k.convert = make("audioconvert");
  GstElement* resample = make("audioresample");
  k.fade = make("volume");
  GstElement* convert2 = make("audioconvert");
  k.eq = make("equalizer-10bands");
  k.master = make("volume");
  GstElement* level = make("level");
  k.sink = make("pulsesink");
  k.pipeline = gst_pipeline_new(d == 0 ? "deck-a" : "deck-b");
  gst_bin_add_many(GST_BIN(k.pipeline), src, decode, k.convert, resample, k.fade, convert2, k.eq, k.master, level,
                   k.sink, nullptr);
  gst_element_link(src, decode);
  gst_element_link_many(k.convert, resample, k.fade, convert2, k.eq, k.master, level, k.sink, nullptr);
  g_signal_connect(decode, "pad-added", G_CALLBACK(on_pad_added), k.convert);

  k.curve = gst_interpolation_control_source_new();
  g_object_set(k.curve, "mode", GST_INTERPOLATION_MODE_LINEAR, nullptr);
  gst_object_add_control_binding(GST_OBJECT(k.fade),
                                 gst_direct_control_binding_new_absolute(GST_OBJECT(k.fade), "volume", k.curve));
  gst_timed_value_control_source_set(GST_TIMED_VALUE_CONTROL_SOURCE(k.curve), 0, 1.0);
  GstPad* fade_src = gst_element_get_static_pad(k.fade, "src");
  gst_pad_add_probe(fade_src,
                    static_cast<GstPadProbeType>(GST_PAD_PROBE_TYPE_BUFFER | GST_PAD_PROBE_TYPE_EVENT_DOWNSTREAM),
                    on_fade_output, &k, nullptr);
  gst_object_unref(fade_src);

  g_object_set(level, "post-messages", TRUE, "interval", static_cast<guint64>(kLevelIntervalMs) * GST_MSECOND,
               nullptr);
  g_object_set(k.master, "volume", volume_, nullptr);
  for (std::size_t i = 0; i < equalizer_.size(); ++i) {
    const std::string band = "band" + std::to_string(i);
    g_object_set(k.eq, band.c_str(), equalizer_[i], nullptr);
  }
  g_object_set(k.sink, "client-name", "Tunevara", nullptr);
  if (!device_.empty()) g_object_set(k.sink, "device", device_.c_str(), nullptr);

  GstBus* bus = gst_pipeline_get_bus(GST_PIPELINE(k.pipeline));
  auto* ctx = new BusContext{this, &k, k.serial, alive_};
  k.bus_watch = gst_bus_add_watch_full(
      bus, G_PRIORITY_DEFAULT,
      +[](GstBus*, GstMessage* message, gpointer data) -> gboolean {
        auto* c = static_cast<BusContext*>(data);
        if (c->alive.expired() || c->deck->serial != c->serial) return G_SOURCE_REMOVE;
        c->self->on_message(*c->deck, message);
        return G_SOURCE_CONTINUE;
      },
      ctx, +[](gpointer data) { delete static_cast<BusContext*>(data); });
  gst_object_unref(bus);
  if (gst_element_set_state(k.pipeline, GST_STATE_PAUSED) == GST_STATE_CHANGE_FAILURE) {
    logging::warn("Deck {}: the pipeline refused to start", d);
  }
}

void GstAudioOutput::unload(int d) {
  Deck& k = *decks_[d];
  cancel_start(d);
  k.serial++;
  for (auto& w : k.waits) {
    if (w.fn) g_idle_add_full(G_PRIORITY_DEFAULT, +[](gpointer p) -> gboolean {
        auto* fn = static_cast<std::function<void()>*>(p);
        (*fn)();
        return G_SOURCE_REMOVE;
      }, new std::function<void()>(std::move(w.fn)), +[](gpointer p) { delete static_cast<std::function<void()>*>(p); });
  }
  k.waits.clear();
  if (k.bus_watch) g_source_remove(k.bus_watch);
  k.bus_watch = 0;
  if (k.pipeline) {
    gst_element_set_state(k.pipeline, GST_STATE_NULL);
    gst_object_unref(k.pipeline);
  }
  if (k.curve) gst_object_unref(k.curve);
  k.pipeline = k.convert = k.fade = k.eq = k.master = k.sink = nullptr;
  k.curve = nullptr;
  k.owned.reset();
  k.ready = k.playing = false;
}

void GstAudioOutput::report_ready(Deck& k) {
  k.ready = true;
  gint64 duration = 0;
  double seconds = 0;
  if (gst_element_query_duration(k.pipeline, GST_FORMAT_TIME, &duration) && duration > 0) {
    seconds = to_seconds(duration);
  }
  if (events_.on_ready) events_.on_ready(k.index, seconds);
}

void GstAudioOutput::on_message(Deck& k, GstMessage* message) {
  switch (GST_MESSAGE_TYPE(message)) {
    case GST_MESSAGE_ASYNC_DONE:
      if (k.ready) break;
      if (!k.prerolled) {
        k.prerolled = true;
        if (k.start_position > 0.01) {
          k.seeking_to_start = true;
          gst_element_seek_simple(k.pipeline, GST_FORMAT_TIME,
                                  static_cast<GstSeekFlags>(GST_SEEK_FLAG_FLUSH | GST_SEEK_FLAG_ACCURATE),
                                  static_cast<gint64>(to_clock(k.start_position)));
          break;
        }
      }
      k.seeking_to_start = false;
      report_ready(k);
      break;
    case GST_MESSAGE_EOS:
      k.playing = false;
      if (events_.on_ended) events_.on_ended(k.index);
      break;
    case GST_MESSAGE_ERROR: {
      GError* error = nullptr;
      gchar* debug = nullptr;
      gst_message_parse_error(message, &error, &debug);
      const std::string detail = describe(error);
      logging::warn("Deck {}: {} ({})", k.index, error->message, debug ? debug : "");
      g_error_free(error);
      g_free(debug);
      const int index = k.index;
      unload(index);
      if (events_.on_error) events_.on_error(index, detail);
      break;
    }
    case GST_MESSAGE_ELEMENT: {
      const GstStructure* s = gst_message_get_structure(message);
      if (!s || !gst_structure_has_name(s, "level")) break;
      const GValue* rms = gst_structure_get_value(s, "rms");
      if (!rms) break;
      double loudest = -100;
      if (G_VALUE_HOLDS_BOXED(rms)) {
        G_GNUC_BEGIN_IGNORE_DEPRECATIONS
        auto* array = static_cast<GValueArray*>(g_value_get_boxed(rms));
        for (guint i = 0; array && i < array->n_values; ++i) {
          loudest = std::max(loudest, g_value_get_double(g_value_array_get_nth(array, i)));
        }
        G_GNUC_END_IGNORE_DEPRECATIONS
      }
      k.level = loudest;
      break;
    }
    default:
      break;
  }
}

void GstAudioOutput::play(int d) {
  Deck& k = *decks_[d];
  if (!k.pipeline) return;
  k.playing = true;
  gst_element_set_state(k.pipeline, GST_STATE_PLAYING);
}

void GstAudioOutput::pause(int d) {
  Deck& k = *decks_[d];
  if (!k.pipeline) return;
  k.last_heard = heard_position(d);
  k.playing = false;
  gst_element_set_state(k.pipeline, GST_STATE_PAUSED);
}

void GstAudioOutput::seek(int d, double position) {
  Deck& k = *decks_[d];
  if (!k.pipeline) return;
  k.processed.store(position);
  k.last_heard = position;
  gst_element_seek_simple(k.pipeline, GST_FORMAT_TIME,
                          static_cast<GstSeekFlags>(GST_SEEK_FLAG_FLUSH | GST_SEEK_FLAG_ACCURATE),
                          static_cast<gint64>(to_clock(position)));
}

double GstAudioOutput::heard_position(int d) {
  Deck& k = *decks_[d];
  if (!k.pipeline || !k.ready) return k.last_heard;
  gint64 pos = 0;
  if (gst_element_query_position(k.pipeline, GST_FORMAT_TIME, &pos) && pos >= 0) k.last_heard = to_seconds(pos);
  return k.last_heard;
}

double GstAudioOutput::processed_position(int d) {
  return decks_[d]->processed.load();
}

void GstAudioOutput::set_gain_points(int d, std::vector<GainPoint> points) {
  Deck& k = *decks_[d];
  if (!k.curve) return;
  auto* cs = GST_TIMED_VALUE_CONTROL_SOURCE(k.curve);
  gst_timed_value_control_source_unset_all(cs);
  if (points.empty()) points.push_back({0, 1.0});
  if (points.front().position > 0) gst_timed_value_control_source_set(cs, 0, points.front().gain);
  for (const auto& p : points) gst_timed_value_control_source_set(cs, to_clock(p.position), std::clamp(p.gain, 0.0, 1.0));
}

void GstAudioOutput::when_heard(int d, double position, std::function<void()> fn) {
  decks_[d]->waits.push_back({position, now_s() + kHeardWaitLimit, std::move(fn)});
  watch_heard();
}

void GstAudioOutput::watch_heard() {
  if (heard_timer_) return;
  heard_timer_ = g_timeout_add(4, +[](gpointer p) -> gboolean {
    auto* self = static_cast<GstAudioOutput*>(p);
    self->check_heard();
    if (self->decks_[0]->waits.empty() && self->decks_[1]->waits.empty()) {
      self->heard_timer_ = 0;
      return G_SOURCE_REMOVE;
    }
    return G_SOURCE_CONTINUE;
  }, this);
}

void GstAudioOutput::check_heard() {
  const double now = now_s();
  std::vector<std::function<void()>> due;
  for (auto& deck : decks_) {
    Deck& k = *deck;
    if (k.waits.empty()) continue;
    const bool moving = k.pipeline && k.playing;
    const double heard = moving ? heard_position(k.index) : 0;
    for (auto it = k.waits.begin(); it != k.waits.end();) {
      if (!moving || heard >= it->position || now >= it->deadline) {
        due.push_back(std::move(it->fn));
        it = k.waits.erase(it);
      } else {
        ++it;
      }
    }
  }
  for (auto& fn : due) {
    if (fn) fn();
  }
}

void GstAudioOutput::start_with(int d, int leader, double position) {
  cancel_start(d);
  Deck& k = *decks_[d];
  k.planned = true;
  k.leader = leader;
  k.at = position;
  arm_start_timer(d);
}

// Far from the start, a main-loop timer comes back closer; near it, the wait
// runs on the leading deck's pipeline clock and the start happens on the clock
// thread itself.
void GstAudioOutput::arm_start_timer(int d) {
  Deck& k = *decks_[d];
  Deck& lead = *decks_[k.leader];
  if (!k.planned || !k.pipeline || !lead.pipeline) return;
  const std::uint64_t plan = k.plan.load();
  const double ahead = k.at - heard_position(k.leader);
  if (ahead > kCoarseWindow || !lead.playing) {
    const double wait = lead.playing ? ahead - kCoarseWindow / 2 : 0.1;
    k.plan_timer = g_timeout_add(static_cast<guint>(std::max(10.0, wait * 1000)), +[](gpointer p) -> gboolean {
      auto* c = static_cast<BusContext*>(p);
      if (c->alive.expired()) return G_SOURCE_REMOVE;
      c->deck->plan_timer = 0;
      if (c->deck->plan.load() == c->serial) c->self->arm_start_timer(c->deck->index);
      return G_SOURCE_REMOVE;
    }, new BusContext{this, &k, plan, alive_});
    return;
  }
  GstClock* clock = gst_element_get_clock(lead.pipeline);
  if (!clock) {
    fire_start(d, plan);
    return;
  }
  const GstClockTime target = gst_clock_get_time(clock) + to_clock(std::max(0.0, ahead));
  k.clock_id = gst_clock_new_single_shot_id(clock, target);
  gst_object_unref(clock);
  auto* ctx = new StartContext{this, &k, GST_ELEMENT(gst_object_ref(k.pipeline)), plan, alive_};
  gst_clock_id_wait_async(
      k.clock_id,
      +[](GstClock*, GstClockTime, GstClockID, gpointer data) -> gboolean {
        auto* c = static_cast<StartContext*>(data);
        if (c->deck->plan.load() != c->plan) return TRUE;
        gst_element_set_state(c->pipeline, GST_STATE_PLAYING);
        auto* again = new StartContext{c->self, c->deck, nullptr, c->plan, c->alive};
        g_idle_add_full(G_PRIORITY_HIGH, +[](gpointer p) -> gboolean {
          auto* s = static_cast<StartContext*>(p);
          if (!s->alive.expired()) s->self->fire_start(s->deck->index, s->plan);
          return G_SOURCE_REMOVE;
        }, again, +[](gpointer p) { delete static_cast<StartContext*>(p); });
        return TRUE;
      },
      ctx,
      +[](gpointer data) {
        auto* c = static_cast<StartContext*>(data);
        gst_object_unref(c->pipeline);
        delete c;
      });
}

void GstAudioOutput::fire_start(int d, std::uint64_t plan) {
  Deck& k = *decks_[d];
  if (!k.planned || k.plan.load() != plan || !k.pipeline) return;
  k.planned = false;
  k.plan++;
  if (k.clock_id) {
    gst_clock_id_unref(k.clock_id);
    k.clock_id = nullptr;
  }
  k.playing = true;
  gst_element_set_state(k.pipeline, GST_STATE_PLAYING);  // already done on the clock thread; harmless
  if (events_.on_started) events_.on_started(d);
}

void GstAudioOutput::cancel_start(int d) {
  Deck& k = *decks_[d];
  k.planned = false;
  k.plan++;
  if (k.plan_timer) g_source_remove(k.plan_timer);
  k.plan_timer = 0;
  if (k.clock_id) {
    gst_clock_id_unschedule(k.clock_id);
    gst_clock_id_unref(k.clock_id);
    k.clock_id = nullptr;
  }
}

void GstAudioOutput::set_volume(double volume) {
  volume_ = volume;
  for (auto& k : decks_) {
    if (k->master) g_object_set(k->master, "volume", volume_, nullptr);
  }
}

void GstAudioOutput::set_equalizer(const std::vector<double>& gains_db) {
  equalizer_ = gains_db;
  for (auto& k : decks_) {
    if (!k->eq) continue;
    for (std::size_t i = 0; i < equalizer_.size(); ++i) {
      const std::string band = "band" + std::to_string(i);
      g_object_set(k->eq, band.c_str(), equalizer_[i], nullptr);
    }
  }
}

double GstAudioOutput::level_db() {
  double loudest = -100;
  for (auto& k : decks_) {
    if (k->playing) loudest = std::max(loudest, k->level);
  }
  return loudest;
}

namespace {
// The sound server's name of a device (what pulsesink's "device" takes).
std::string device_id(GstDevice* device) {
  std::string id;
  GstElement* element = gst_device_create_element(device, nullptr);
  if (!element) return id;
  gchar* name = nullptr;
  if (g_object_class_find_property(G_OBJECT_GET_CLASS(element), "device")) g_object_get(element, "device", &name, nullptr);
  if (name) id = name;
  g_free(name);
  gst_object_unref(element);
  return id;
}
}  // namespace

std::vector<OutputDevice> GstAudioOutput::devices() {
  if (!monitor_) {
    monitor_ = gst_device_monitor_new();
    gst_device_monitor_add_filter(monitor_, "Audio/Sink", nullptr);
    GstBus* bus = gst_device_monitor_get_bus(monitor_);
    monitor_watch_ = gst_bus_add_watch(bus, +[](GstBus*, GstMessage* m, gpointer p) -> gboolean {
      static_cast<GstAudioOutput*>(p)->on_device_message(m);
      return G_SOURCE_CONTINUE;
    }, this);
    gst_object_unref(bus);
    gst_device_monitor_start(monitor_);
  }
  std::vector<OutputDevice> out{{"", "Sortie par défaut du système"}};
  GList* list = gst_device_monitor_get_devices(monitor_);
  for (GList* l = list; l; l = l->next) {
    auto* device = GST_DEVICE(l->data);
    const std::string id = device_id(device);
    gchar* name = gst_device_get_display_name(device);
    if (!id.empty()) out.push_back({id, name ? name : id});
    g_free(name);
  }
  g_list_free_full(list, gst_object_unref);
  return out;
}

bool GstAudioOutput::set_device(const std::string& id) {
  std::string name;
  if (!id.empty()) {
    bool known = false;
    for (const auto& d : devices()) {
      if (d.id == id) {
        known = true;
        name = d.name;
      }
    }
    if (!known) return false;
  }
  device_ = id;
  device_name_ = name;
  // pulsesink moves a running stream to its new device.
  for (auto& k : decks_) {
    if (k->sink) g_object_set(k->sink, "device", id.empty() ? nullptr : id.c_str(), nullptr);
  }
  return true;
}

void GstAudioOutput::on_device_message(GstMessage* message) {
  if (GST_MESSAGE_TYPE(message) != GST_MESSAGE_DEVICE_REMOVED || device_.empty()) return;
  GstDevice* device = nullptr;
  gst_message_parse_device_removed(message, &device);
  const bool ours = device && device_id(device) == device_;
  if (device) gst_object_unref(device);
  if (!ours) return;
  const std::string name = device_name_.empty() ? device_ : device_name_;
  set_device("");
  if (events_.on_device_lost) events_.on_device_lost(name);
}

}  // namespace tv::linux_desktop
