#include "platform/linux/gst_audio_output.hpp"

#include <gio/gio.h>
#include <gst/controller/gstdirectcontrolbinding.h>
#include <gst/controller/gstinterpolationcontrolsource.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <iterator>

#include "lib/logging.hpp"

namespace tv::linux_desktop {

namespace {

constexpr double kWaitLimit = 1.5;     // s: a dip never holds a change back longer
constexpr double kMixedSafety = 0.02;  // s: margin past a dip's end before what follows is dropped
constexpr double kHeardSafety = 0.06;  // s: what the sink reports as heard may run a little ahead
constexpr double kLinkAhead = 1.0;       // s: a planned deck joins the mixer this long before its start
constexpr GstClockTimeDiff kJoinMargin = 150 * GST_MSECOND;  // a deck joins this far ahead of what is mixed
constexpr guint kLevelIntervalMs = 250;
constexpr guint kWatchMaxMs = 500;  // what waits on the audio clock is checked at most this seldom
constexpr GstClockTimeDiff kEqRamp = 300 * GST_MSECOND;  // an equaliser change ramps over this long, a step per mixed buffer
// The equaliser's bands, as the page's: peaking filters of quality 1 (bandwidth = centre).
constexpr double kEqCentres[] = {32, 64, 125, 250, 500, 1000, 2000, 4000, 8000, 16000};
constexpr gint64 kSinkBufferUs = 400000;
constexpr gint64 kSinkPeriodUs = 40000;
// The mixer's output buffers: every element after it (transport, equaliser, master,
// level, sink) works once per buffer.
constexpr GstClockTime kMixBuffer = 40 * GST_MSECOND;
// A deck's decoder hands on at least this much audio at once (an MP3 frame is
// 24 ms): every buffer wakes the mixer's thread, so fewer, longer ones cost less.
// The engine lays its ramps two such buffers ahead of what a deck has processed.
constexpr gint64 kDecodeBuffer = 50 * GST_MSECOND;
// The silent source's buffers: long, so that while a deck plays the mixer always
// finds silence waiting and wakes only for the deck's buffers (cut to the mixer's
// own length, the source's thread and the mixer's woke for each of them too).
constexpr GstClockTime kSilenceBuffer = 500 * GST_MSECOND;
constexpr const char* kDeckCaps = "audio/x-raw,format=F32LE,rate=48000,channels=2,layout=interleaved";
constexpr const char* kElements[] = {"giostreamsrc", "decodebin", "audioconvert", "audioresample", "volume",
                                     "audiomixer", "audiotestsrc", "equalizer-nbands", "level", "pulsesink"};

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

// Binds a fresh curve through `points` (time, gain) to a volume element's gain.
// The binding is replaced in one step, so the streaming thread reads the old
// curve or the new one, never one half rewritten (a curve rewritten in place
// holds its last point's level past it meanwhile, and a buffer processed then
// would step to that level).
void bind_volume_curve(GstElement* volume, const std::vector<std::pair<GstClockTime, double>>& points) {
  GstControlSource* curve = gst_interpolation_control_source_new();
  g_object_set(curve, "mode", GST_INTERPOLATION_MODE_LINEAR, nullptr);
  for (const auto& [t, gain] : points) gst_timed_value_control_source_set(GST_TIMED_VALUE_CONTROL_SOURCE(curve), t, gain);
  gst_object_add_control_binding(GST_OBJECT(volume),
                                 gst_direct_control_binding_new_absolute(GST_OBJECT(volume), "volume", curve));
  gst_object_unref(curve);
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
  std::uint64_t serial = 0;  // one per bin; posts about an older bin are dropped
  AudioSource source;
  bool loaded = false;
  GstElement* bin = nullptr;
  GstElement* fade = nullptr;
  GstPad* ghost = nullptr;
  GstPad* fade_sink = nullptr;  // owned reference
  GstPad* mix_pad = nullptr;
  gulong block_probe = 0;
  std::atomic<bool> held{false};  // the first buffer is held back (streaming thread)
  bool seeked = false;
  bool ready = false;
  bool reported_ready = false;
  bool wanted = false;
  bool started = false;  // linked to the mixer
  bool ending = false;   // decoded to its end; heard to it soon
  double start_position = 0;
  GstClockTimeDiff offset = 0;  // running time at which start_position is mixed
  double duration = 0;
  double last_heard = 0;
  std::vector<GainPoint> points{{0, 1.0}};
  std::atomic<double> processed{0};
  GstSegment segment{};  // streaming thread only

  struct Wait {
    double position;
    double deadline;
    std::function<void()> fn;
  };
  std::vector<Wait> waits;
  bool planned = false;
  bool plan_linked = false;
  int leader = 0;
  double at = 0;
};

namespace {

struct Post {
  GstAudioOutput* self;
  GstAudioOutput::Deck* deck;
  std::uint64_t serial;
  std::weak_ptr<bool> alive;
  void (*run)(GstAudioOutput*, GstAudioOutput::Deck&);
};

// From a streaming thread to the main loop, dropped once the bin is gone.
void post(Post p) {
  g_idle_add_full(G_PRIORITY_HIGH,
                  +[](gpointer data) -> gboolean {
                    auto* q = static_cast<Post*>(data);
                    if (!q->alive.expired() && q->deck->serial == q->serial) q->run(q->self, *q->deck);
                    return G_SOURCE_REMOVE;
                  },
                  new Post(std::move(p)), +[](gpointer data) { delete static_cast<Post*>(data); });
}

// decodebin's audio decoder gathers its output into longer buffers.
void on_decoder_added(GstBin*, GstBin*, GstElement* element, gpointer) {
  GstElementFactory* factory = gst_element_get_factory(element);
  if (factory &&
      gst_element_factory_list_is_type(factory, GST_ELEMENT_FACTORY_TYPE_DECODER | GST_ELEMENT_FACTORY_TYPE_MEDIA_AUDIO) &&
      g_object_class_find_property(G_OBJECT_GET_CLASS(element), "min-latency")) {
    g_object_set(element, "min-latency", kDecodeBuffer, nullptr);
  }
}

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

// Streaming thread: how far the fade volume has processed the track.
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
  // For MP3 (the catalog's format) decodebin would pick libav's decoder, which
  // hands on every 24 ms frame alone whatever its min-latency; mpg123's gathers
  // them. Ranks are per process: the page's own media player is not affected.
  if (GstElementFactory* mpg123 = gst_element_factory_find("mpg123audiodec")) {
    gst_plugin_feature_set_rank(GST_PLUGIN_FEATURE(mpg123), GST_RANK_PRIMARY);
    gst_object_unref(mpg123);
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
  watch_server(false);
  for (int d = 0; d < 2; ++d) drop_deck(*decks_[d]);
  teardown_output();
  if (watch_timer_) g_source_remove(watch_timer_);
  if (monitor_watch_) g_source_remove(monitor_watch_);
  if (monitor_) {
    gst_device_monitor_stop(monitor_);
    gst_object_unref(monitor_);
  }
}

namespace {
// What the owner reads for a sink element.
std::string sink_display_name(const std::string& factory) {
  if (factory == "pulsesink") return "PulseAudio";
  if (factory == "pipewiresink") return "PipeWire";
  if (factory == "alsasink") return "ALSA";
  if (factory == "jackaudiosink") return "JACK";
  if (factory == "osssink" || factory == "oss4sink") return "OSS";
  return factory;
}

std::string factory_name(GstElement* element) {
  GstElementFactory* f = element ? gst_element_get_factory(element) : nullptr;
  return f ? GST_OBJECT_NAME(f) : "";
}

// The element autoaudiosink settled on (empty when it has none).
std::string auto_sink_choice(GstElement* sink) {
  std::string name;
  GstIterator* it = gst_bin_iterate_elements(GST_BIN(sink));
  GValue v = G_VALUE_INIT;
  if (gst_iterator_next(it, &v) == GST_ITERATOR_OK) name = factory_name(GST_ELEMENT(g_value_get_object(&v)));
  g_value_unset(&v);
  gst_iterator_free(it);
  return name;
}
}  // namespace

// The first sink that connects, in order: the sound server on the chosen device,
// the sound server's default, GStreamer's automatic choice, ALSA. A sink that
// plays into nothing (autoaudiosink's fake sink) is no output.
GstElement* GstAudioOutput::open_sink() {
  struct Candidate {
    const char* factory;
    bool device;
  };
  std::vector<Candidate> candidates;
  if (!device_.empty()) candidates.push_back({"pulsesink", true});
  candidates.push_back({"pulsesink", false});
  candidates.push_back({"autoaudiosink", false});
  candidates.push_back({"alsasink", false});
  std::string refusals;  // why each sink before the chosen one did not open
  for (const auto& c : candidates) {
    GstElement* sink = make(c.factory);
    if (!sink) continue;
    gst_object_ref_sink(sink);
    GObjectClass* klass = G_OBJECT_GET_CLASS(sink);
    if (g_object_class_find_property(klass, "client-name")) g_object_set(sink, "client-name", "Tunevara", nullptr);
    // A deep buffer rides out a busy machine.
    if (g_object_class_find_property(klass, "buffer-time")) {
      g_object_set(sink, "buffer-time", kSinkBufferUs, "latency-time", kSinkPeriodUs, nullptr);
    }
    if (c.device) g_object_set(sink, "device", device_.c_str(), nullptr);
    // The sink's own messages (why it refused) land on a bus of its own until it joins the pipeline.
    GstBus* bus = gst_bus_new();
    gst_element_set_bus(sink, bus);
    bool ok = gst_element_set_state(sink, GST_STATE_READY) != GST_STATE_CHANGE_FAILURE;
    std::string why;
    if (GstMessage* m = gst_bus_pop_filtered(bus, GST_MESSAGE_ERROR)) {
      GError* error = nullptr;
      gst_message_parse_error(m, &error, nullptr);
      if (error) why = error->message ? error->message : "";
      if (error) g_error_free(error);
      gst_message_unref(m);
    }
    std::string factory = c.factory;
    if (ok && factory == "autoaudiosink") {
      factory = auto_sink_choice(sink);
      if (factory.empty() || factory == "fakesink" || factory == "fakeaudiosink") {
        ok = false;
        why = "no real sink found";
      }
    }
    gst_element_set_bus(sink, nullptr);
    gst_object_unref(bus);
    if (!ok) {
      refusals += std::string(refusals.empty() ? "" : "; ") + c.factory + (c.device ? " on " + device_ : "") + ": " +
                  (why.empty() ? "it does not open" : why);
      gst_element_set_state(sink, GST_STATE_NULL);
      gst_object_unref(sink);
      continue;
    }
    OutputSink chosen{sink_display_name(factory), std::string(c.factory) != "pulsesink"};
    if (chosen.name != sink_info_.name || chosen.fallback != sink_info_.fallback) {
      logging::info("Audio output: {}{}", chosen.name,
                    chosen.fallback ? " (fallback: the sound server does not answer)" : "");
    }
    if (!refusals.empty()) logging::warn("Audio output: {} (then {} opened)", refusals, chosen.name);
    sink_info_ = chosen;
    refusals_logged_ = false;
    return sink;
  }
  // Said once per outage: the engine tries again and again meanwhile.
  if (!refusals_logged_) logging::warn("Audio output: no sink connects ({})", refusals);
  refusals_logged_ = true;
  return nullptr;
}

bool GstAudioOutput::ensure_output(bool report_failure) {
  if (pipeline_) return true;
  if (output_failed_) return false;  // tried again only through reopen()
  GstElement* sink = open_sink();
  if (!sink) {
    output_failed_ = true;
    sink_info_ = {};
    watch_server(true);
    if (report_failure) {
      // Told from the main loop, never from inside the caller's own command.
      struct Job {
        GstAudioOutput* self;
        std::weak_ptr<bool> alive;
      };
      g_idle_add_full(
          G_PRIORITY_HIGH,
          +[](gpointer data) -> gboolean {
            auto* job = static_cast<Job*>(data);
            if (!job->alive.expired() && job->self->output_failed_ && job->self->events_.on_output_failed) {
              job->self->events_.on_output_failed("no audio sink connects");
            }
            return G_SOURCE_REMOVE;
          },
          new Job{this, alive_}, +[](gpointer data) { delete static_cast<Job*>(data); });
    }
    return false;
  }
  pipeline_ = gst_pipeline_new("tunevara-audio");
  mixer_ = make("audiomixer");
  transport_ = make("volume");
  GstElement* convert = make("audioconvert");
  eq_ = make("equalizer-nbands");
  master_ = make("volume");
  GstElement* level = make("level");
  sink_ = sink;
  // A silent source keeps the mixer running between tracks and during a deck's
  // rebuild (seek, skip): the output never runs dry, and a deck that joins is
  // mixed from a known running time.
  GstElement* silence = make("audiotestsrc");
  GstElement* silence_caps = make("capsfilter");
  g_object_set(silence, "wave", 4 /* silence */, "samplesperbuffer", static_cast<gint>(48000 * kSilenceBuffer / GST_SECOND),
               nullptr);
  g_object_set(mixer_, "output-buffer-duration", kMixBuffer, nullptr);
  GstCaps* caps = gst_caps_from_string(kDeckCaps);
  g_object_set(silence_caps, "caps", caps, nullptr);
  gst_caps_unref(caps);
  gst_bin_add_many(GST_BIN(pipeline_), silence, silence_caps, mixer_, transport_, convert, eq_, master_, level, sink_,
                   nullptr);
  if (!gst_element_link_many(silence, silence_caps, mixer_, transport_, convert, eq_, master_, level, sink_, nullptr)) {
    logging::warn("Native audio: the output chain does not link");
  }
  gst_object_unref(sink);  // the pipeline holds it
  // The transport gain follows its curve on the mixer's running time (pause and resume ramps).
  ramp_start_ = ramp_end_ = 0;
  ramp_from_ = ramp_to_ = hold_ == Hold::None ? 1.0 : 0.0;
  set_transport_ramp(ramp_to_, 0);
  meter_ = level;
  g_object_set(level, "post-messages", level_watched_, "interval", static_cast<guint64>(kLevelIntervalMs) * GST_MSECOND,
               nullptr);
  g_object_set(master_, "volume", volume_, nullptr);
  {
    std::lock_guard<std::mutex> hold(eq_ramp_.lock);
    eq_ramp_.applied = eq_ramp_.to;
    eq_ramp_.active = false;
    g_object_set(eq_, "num-bands", static_cast<guint>(std::size(kEqCentres)), nullptr);
    for (std::size_t i = 0; i < std::size(kEqCentres); ++i) {
      GObject* band = gst_child_proxy_get_child_by_index(GST_CHILD_PROXY(eq_), static_cast<guint>(i));
      if (!band) continue;
      g_object_set(band, "type", 0 /* peak */, "freq", kEqCentres[i], "bandwidth", kEqCentres[i], "gain",
                   eq_ramp_.applied[i], nullptr);
      eq_bands_.push_back(band);
    }
  }
  GstPad* eq_in = gst_element_get_static_pad(eq_, "sink");
  gst_pad_add_probe(
      eq_in, GST_PAD_PROBE_TYPE_BUFFER,
      +[](GstPad*, GstPadProbeInfo* info, gpointer data) -> GstPadProbeReturn {
        GstBuffer* b = GST_PAD_PROBE_INFO_BUFFER(info);
        if (GST_BUFFER_PTS_IS_VALID(b)) {
          static_cast<GstAudioOutput*>(data)->step_equalizer(static_cast<GstClockTimeDiff>(GST_BUFFER_PTS(b)));
        }
        return GST_PAD_PROBE_OK;
      },
      this, nullptr);
  gst_object_unref(eq_in);
  // A replaced deck leaves the mixer once its dip is mixed; the output stops
  // (pause, idle) only once the dip is heard.
  // How far the mixer has produced, in running time.
  GstPad* out = gst_element_get_static_pad(mixer_, "src");
  gst_pad_add_probe(
      out, GST_PAD_PROBE_TYPE_BUFFER,
      +[](GstPad*, GstPadProbeInfo* info, gpointer data) -> GstPadProbeReturn {
        GstBuffer* b = GST_PAD_PROBE_INFO_BUFFER(info);
        if (GST_BUFFER_PTS_IS_VALID(b)) {
          GstClockTime end = GST_BUFFER_PTS(b) + (GST_BUFFER_DURATION_IS_VALID(b) ? GST_BUFFER_DURATION(b) : 0);
          static_cast<std::atomic<GstClockTimeDiff>*>(data)->store(static_cast<GstClockTimeDiff>(end));
        }
        return GST_PAD_PROBE_OK;
      },
      &mixed_until_, nullptr);
  gst_object_unref(out);
  // A buffer flagged as a gap (the silent source's, and a mix of nothing but
  // it) leaves a hole in pulsesink's ring buffer; the next real buffer is then
  // realigned and loses its first milliseconds, so a deck that rises from a dip
  // starts mid-wave. The sink gets such buffers as plain silence.
  GstPad* sink_in = gst_element_get_static_pad(sink_, "sink");
  gst_pad_add_probe(
      sink_in, GST_PAD_PROBE_TYPE_BUFFER,
      +[](GstPad*, GstPadProbeInfo* info, gpointer) -> GstPadProbeReturn {
        GstBuffer* b = GST_PAD_PROBE_INFO_BUFFER(info);
        if (GST_BUFFER_FLAG_IS_SET(b, GST_BUFFER_FLAG_GAP)) {
          b = gst_buffer_make_writable(b);
          GST_BUFFER_FLAG_UNSET(b, GST_BUFFER_FLAG_GAP);
          GST_PAD_PROBE_INFO_DATA(info) = b;
        }
        return GST_PAD_PROBE_OK;
      },
      nullptr, nullptr);
  gst_object_unref(sink_in);
  mixed_until_.store(0);
  GstBus* bus = gst_pipeline_get_bus(GST_PIPELINE(pipeline_));
  bus_watch_ = gst_bus_add_watch(
      bus,
      +[](GstBus*, GstMessage* m, gpointer p) -> gboolean {
        static_cast<GstAudioOutput*>(p)->on_message(m);
        return G_SOURCE_CONTINUE;
      },
      this);
  gst_object_unref(bus);
  // READY until it first plays: decks join it there, and starting it later takes
  // them from PLAYING to PAUSED and back, never through READY (which would rewind
  // a deck prepared at a position). Not PAUSED: the sink's stream would open at
  // preroll and its clock run on while nothing plays, and the first play would
  // then wait that long in silence (a restored track played half a minute after
  // start-up began half a minute late).
  played_ = false;
  gst_element_set_state(pipeline_, GST_STATE_READY);
  return true;
}

void GstAudioOutput::teardown_output() {
  if (!pipeline_) return;
  if (bus_watch_) g_source_remove(bus_watch_);
  bus_watch_ = 0;
  gst_element_set_state(pipeline_, GST_STATE_NULL);
  gst_object_unref(pipeline_);
  pipeline_ = mixer_ = transport_ = eq_ = master_ = sink_ = meter_ = nullptr;
  if (hold_ == Hold::Dipping) hold_ = Hold::Held;
  for (GObject* band : eq_bands_) g_object_unref(band);
  eq_bands_.clear();
  mixed_until_.store(0);
}

void GstAudioOutput::build_deck(Deck& k) {
  if (!ensure_output()) return;  // the output is lost: the deck is built when it comes back
  k.serial++;
  k.held.store(false);
  k.seeked = k.ready = k.started = k.ending = false;
  k.processed.store(k.start_position);
  gst_segment_init(&k.segment, GST_FORMAT_UNDEFINED);
  GstElement* src = nullptr;
  if (k.source.data) {
    GInputStream* in =
        g_memory_input_stream_new_from_data(k.source.data, static_cast<gssize>(k.source.size), nullptr);
    src = make("giostreamsrc");
    g_object_set(src, "stream", in, nullptr);
    g_object_unref(in);
  } else {
    src = make("souphttpsrc");
    if (!src) {
      if (events_.on_error) events_.on_error(k.index, "lecture https indisponible (souphttpsrc absent)");
      return;
    }
    g_object_set(src, "location", k.source.uri.c_str(), "timeout", 15u, nullptr);
  }
  GstElement* decode = make("decodebin");
  GstElement* convert = make("audioconvert");
  GstElement* resample = make("audioresample");
  GstElement* caps = make("capsfilter");
  GstCaps* wanted = gst_caps_from_string(kDeckCaps);
  g_object_set(caps, "caps", wanted, nullptr);
  gst_caps_unref(wanted);
  k.fade = make("volume");
  k.bin = gst_bin_new(k.index == 0 ? "deck-a" : "deck-b");
  // decodebin prepares asynchronously; without this its async-start reached the
  // running pipeline, which then counted itself as paused until the new track
  // was typefound and set every element to PLAYING again (the sounding deck's
  // thread stalled meanwhile). The deck reports its own readiness instead (its
  // first buffer, held at the fade volume).
  g_object_set(k.bin, "async-handling", TRUE, nullptr);
  gst_bin_add_many(GST_BIN(k.bin), src, decode, convert, resample, caps, k.fade, nullptr);
  gst_element_link(src, decode);
  gst_element_link_many(convert, resample, caps, k.fade, nullptr);
  g_signal_connect(decode, "pad-added", G_CALLBACK(on_pad_added), convert);
  g_signal_connect(decode, "deep-element-added", G_CALLBACK(on_decoder_added), nullptr);

  set_gain_points(k.index, k.points);

  GstPad* fade_src = gst_element_get_static_pad(k.fade, "src");
  gst_pad_add_probe(fade_src,
                    static_cast<GstPadProbeType>(GST_PAD_PROBE_TYPE_BUFFER | GST_PAD_PROBE_TYPE_EVENT_DOWNSTREAM),
                    on_fade_output, &k, nullptr);
  k.ghost = gst_ghost_pad_new("src", fade_src);
  gst_object_unref(fade_src);
  gst_element_add_pad(k.bin, k.ghost);
  // The first buffer waits before the fade volume until the deck joins the mixer,
  // so the curve in force then shapes it.
  auto* ctx = new Post{this, &k, k.serial, alive_, nullptr};
  k.fade_sink = gst_element_get_static_pad(k.fade, "sink");
  k.block_probe = gst_pad_add_probe(
      k.fade_sink, static_cast<GstPadProbeType>(GST_PAD_PROBE_TYPE_BLOCK | GST_PAD_PROBE_TYPE_BUFFER),
      +[](GstPad*, GstPadProbeInfo*, gpointer data) -> GstPadProbeReturn {
        auto* c = static_cast<Post*>(data);
        if (!c->deck->held.exchange(true)) {
          post(Post{c->self, c->deck, c->serial, c->alive,
                    +[](GstAudioOutput* self, GstAudioOutput::Deck& d) { self->on_deck_ready(d); }});
        }
        return GST_PAD_PROBE_OK;
      },
      ctx, +[](gpointer data) { delete static_cast<Post*>(data); });
  // The track's end stays out of the mixer (it would end the whole output).
  auto* ectx = new Post{this, &k, k.serial, alive_, nullptr};
  gst_pad_add_probe(
      k.ghost, GST_PAD_PROBE_TYPE_EVENT_DOWNSTREAM,
      +[](GstPad*, GstPadProbeInfo* info, gpointer data) -> GstPadProbeReturn {
        if (GST_EVENT_TYPE(GST_PAD_PROBE_INFO_EVENT(info)) != GST_EVENT_EOS) return GST_PAD_PROBE_OK;
        auto* c = static_cast<Post*>(data);
        post(Post{c->self, c->deck, c->serial, c->alive,
                  +[](GstAudioOutput* self, GstAudioOutput::Deck& d) { self->on_deck_ended(d); }});
        return GST_PAD_PROBE_DROP;
      },
      ectx, +[](gpointer data) { delete static_cast<Post*>(data); });
  gst_bin_add(GST_BIN(pipeline_), k.bin);
  gst_element_set_state(k.bin, GST_STATE_PLAYING);
}

void GstAudioOutput::drop_deck(Deck& k) {
  k.serial++;
  if (k.mix_pad && mixer_) {
    gst_element_release_request_pad(mixer_, k.mix_pad);  // wakes a thread waiting in the mixer
    gst_object_unref(k.mix_pad);
  }
  k.mix_pad = nullptr;
  if (k.bin) {
    gst_element_set_state(k.bin, GST_STATE_NULL);
    if (pipeline_) gst_bin_remove(GST_BIN(pipeline_), k.bin);
  }
  if (k.fade_sink) gst_object_unref(k.fade_sink);
  k.fade_sink = nullptr;
  k.bin = k.fade = nullptr;
  k.ghost = nullptr;
  k.block_probe = 0;
  k.ready = k.started = false;
}

void GstAudioOutput::link(Deck& k, GstClockTimeDiff offset) {
  if (!k.bin || k.started) return;
  // The mixer must be running before the deck's held buffer reaches it: pushed
  // into a mixer still at READY it would be refused and the deck's stream stop.
  if (GST_STATE_TARGET(pipeline_) < GST_STATE_PAUSED) gst_element_set_state(pipeline_, GST_STATE_PAUSED);
  k.mix_pad = gst_element_request_pad_simple(mixer_, "sink_%u");
  gst_pad_set_offset(k.ghost, offset);
  if (gst_pad_link(k.ghost, k.mix_pad) != GST_PAD_LINK_OK) logging::warn("Deck {}: cannot join the mixer", k.index);
  k.offset = offset;
  k.started = true;
  if (k.block_probe) gst_pad_remove_probe(k.fade_sink, k.block_probe);
  k.block_probe = 0;
}

std::optional<GstClockTimeDiff> GstAudioOutput::query_running_time() {
  gint64 pos = 0;
  if (pipeline_ && gst_element_query_position(pipeline_, GST_FORMAT_TIME, &pos) && pos >= 0) return pos;
  return std::nullopt;
}

// The output goes; each deck keeps its track, and a playing one the place the
// listener last heard, to go on from there once reopen() succeeds.
void GstAudioOutput::output_lost(const std::string& detail) {
  std::vector<std::function<void()>> due;
  std::vector<int> ended;
  for (auto& deck : decks_) {
    Deck& k = *deck;
    if (k.started || k.ending) k.start_position = heard_position(k.index);
    if (k.ending) {
      // Its end was decoded already: the track is over.
      k.ending = false;
      k.start_position = k.duration;
      ended.push_back(k.index);
    }
    for (auto& w : k.waits) due.push_back(std::move(w.fn));
    k.waits.clear();
    k.planned = k.plan_linked = false;
    drop_deck(k);
  }
  teardown_output();
  output_failed_ = true;
  sink_info_ = {};
  watch_server(true);
  for (auto& fn : due) {
    if (fn) fn();
  }
  for (int d : ended) {
    if (events_.on_ended) events_.on_ended(d);
  }
  if (events_.on_output_failed) events_.on_output_failed(detail);
}

// The sound server's socket: PULSE_SERVER's "unix:" path, else the session's
// usual place. A server that starts (again) creates it.
void GstAudioOutput::watch_server(bool on) {
  if (!on) {
    if (server_watch_) {
      g_file_monitor_cancel(server_watch_);
      g_object_unref(server_watch_);
      server_watch_ = nullptr;
    }
    return;
  }
  if (server_watch_) return;
  std::string path;
  const char* server = g_getenv("PULSE_SERVER");
  if (server && g_str_has_prefix(server, "unix:")) {
    path = server + 5;
  } else if (server && server[0] == '/') {
    path = server;
  } else if (!server || !*server) {
    path = std::string(g_get_user_runtime_dir()) + "/pulse/native";
  }
  if (path.empty()) return;  // a server over the network: the growing waits alone
  GFile* file = g_file_new_for_path(path.c_str());
  server_watch_ = g_file_monitor_file(file, G_FILE_MONITOR_NONE, nullptr, nullptr);
  g_object_unref(file);
  if (!server_watch_) return;
  g_signal_connect(
      server_watch_, "changed", G_CALLBACK(+[](GFileMonitor*, GFile*, GFile*, GFileMonitorEvent event, gpointer data) {
        auto* self = static_cast<GstAudioOutput*>(data);
        if (event == G_FILE_MONITOR_EVENT_CREATED && self->output_failed_ && self->events_.on_output_may_return) {
          self->events_.on_output_may_return();
        }
      }),
      this);
}

bool GstAudioOutput::reopen() {
  output_failed_ = false;
  if (!ensure_output(false)) return false;
  watch_server(false);
  for (auto& deck : decks_) {
    Deck& k = *deck;
    const bool finished = k.duration > 0 && k.start_position >= k.duration - 0.05;
    if (k.loaded && !k.bin && !finished) build_deck(k);  // prepared where it stood; a wanted deck joins once ready
  }
  update_pipeline_state();
  return true;
}

// The output runs while a deck is wanted (also while it still prepares: the
// silent source keeps the mixer going, so nothing is cut meanwhile) or a tail is
// heard out, unless the player holds it.
bool GstAudioOutput::wants_output() const {
  bool sounding = false;
  for (const auto& k : decks_) sounding = sounding || (k->loaded && k->wanted) || k->ending;
  return sounding;
}

void GstAudioOutput::update_pipeline_state() {
  if (!pipeline_) return;
  idle_pending_ = false;
  if (wants_output() && hold_ != Hold::Held) {
    gst_element_set_state(pipeline_, GST_STATE_PLAYING);
    played_ = true;
  } else if (hold_ == Hold::Held || GST_STATE_TARGET(pipeline_) != GST_STATE_PLAYING) {
    gst_element_set_state(pipeline_, played_ ? GST_STATE_PAUSED : GST_STATE_READY);
  } else {
    // Nothing more to play: the output stops once what is already mixed has
    // been heard (stopping the sink earlier would cut it mid-wave).
    idle_pending_ = true;
    idle_at_ = mixed_until();
    idle_deadline_ = now_s() + kWaitLimit;
    watch();
  }
}

// A ramp of the transport gain from its value now to `to`, starting with the next
// buffer the mixer produces.
void GstAudioOutput::set_transport_ramp(double to, double seconds) {
  const GstClockTimeDiff m = mixed_until();
  double from = ramp_to_;
  if (m < ramp_end_) {
    const double span = static_cast<double>(ramp_end_ - ramp_start_);
    const double x = span > 0 ? static_cast<double>(std::max<GstClockTimeDiff>(0, m - ramp_start_)) / span : 1.0;
    from = ramp_from_ + (ramp_to_ - ramp_from_) * x;
  }
  ramp_start_ = m;
  ramp_end_ = m + static_cast<GstClockTimeDiff>(to_clock(seconds));
  ramp_from_ = from;
  ramp_to_ = to;
  if (transport_) {
    bind_volume_curve(transport_, {{0, from},
                                   {static_cast<GstClockTime>(ramp_start_), from},
                                   {static_cast<GstClockTime>(ramp_end_), to}});
  }
}

void GstAudioOutput::hold(double ramp) {
  if (hold_ != Hold::None) return;
  const bool running = pipeline_ && GST_STATE_TARGET(pipeline_) == GST_STATE_PLAYING;
  set_transport_ramp(0.0, running ? ramp : 0.0);
  if (!running) {
    hold_ = Hold::Held;
    update_pipeline_state();
    return;
  }
  // The output stops once the dip is heard (a cut mid-wave clicks).
  hold_ = Hold::Dipping;
  hold_heard_at_ = ramp_end_;
  hold_deadline_ = now_s() + kWaitLimit;
  watch();
}

void GstAudioOutput::release(double ramp) {
  if (hold_ == Hold::None) return;
  hold_ = Hold::None;
  set_transport_ramp(1.0, ramp);
  update_pipeline_state();
}

void GstAudioOutput::load(int d, const AudioSource& source, double position) {
  Deck& k = *decks_[d];
  // The output goes on meanwhile: stopping it would cut what the sink still plays.
  for (auto& fn : clear_deck(k)) {
    if (fn) fn();
  }
  k.source = source;
  k.loaded = true;
  k.start_position = position;
  k.last_heard = position;
  k.duration = 0;
  k.reported_ready = false;
  k.points = {{0, 1.0}};
  build_deck(k);
}

void GstAudioOutput::unload(int d) {
  auto due = clear_deck(*decks_[d]);
  update_pipeline_state();
  if (!decks_[0]->loaded && !decks_[1]->loaded) teardown_output();
  for (auto& fn : due) {
    if (fn) fn();
  }
}

// Empties the deck; returns what waited on it (to be called once the caller is done).
std::vector<std::function<void()>> GstAudioOutput::clear_deck(Deck& k) {
  cancel_start(k.index);
  std::vector<std::function<void()>> due;
  for (auto& w : k.waits) due.push_back(std::move(w.fn));
  k.waits.clear();
  drop_deck(k);
  k.loaded = k.wanted = k.ending = false;
  k.source = AudioSource{};
  return due;
}

void GstAudioOutput::on_deck_ready(Deck& k) {
  if (k.start_position > 0.01 && !k.seeked) {
    // Prepared at a position: one accurate seek before the first buffer goes out.
    k.seeked = true;
    k.held.store(false);
    GstPad* pad = gst_element_get_static_pad(k.fade, "src");
    gst_pad_send_event(pad, gst_event_new_seek(1.0, GST_FORMAT_TIME,
                                               static_cast<GstSeekFlags>(GST_SEEK_FLAG_FLUSH | GST_SEEK_FLAG_ACCURATE),
                                               GST_SEEK_TYPE_SET, static_cast<gint64>(to_clock(k.start_position)),
                                               GST_SEEK_TYPE_NONE, 0));
    gst_object_unref(pad);
    return;
  }
  k.ready = true;
  if (!k.reported_ready) {
    k.reported_ready = true;
    gint64 duration = 0;
    if (gst_pad_peer_query_duration(k.fade_sink, GST_FORMAT_TIME, &duration)) {
      k.duration = duration > 0 ? to_seconds(duration) : 0;
    }
    if (events_.on_ready) events_.on_ready(k.index, k.duration);
  }
  if (k.wanted && !k.started) {
    link(k, mixed_until() + kJoinMargin);
    update_pipeline_state();
  }
  watch();
}

void GstAudioOutput::on_deck_ended(Deck& k) {
  // The mixer must not wait for this deck any more; the listener still hears its tail.
  if (k.mix_pad && mixer_) {
    gst_element_release_request_pad(mixer_, k.mix_pad);
    gst_object_unref(k.mix_pad);
    k.mix_pad = nullptr;
  }
  k.ending = true;
  k.wanted = false;
  if (k.duration <= 0) k.duration = k.processed.load();
  watch();
}

void GstAudioOutput::play(int d) {
  Deck& k = *decks_[d];
  k.wanted = true;
  if (!k.loaded) return;
  if (!k.bin) build_deck(k);  // paused beside a sounding deck: prepared again where it stopped
  if (k.ready && !k.started) {
    link(k, mixed_until() + kJoinMargin);
  }
  update_pipeline_state();
}

// One deck stops while the output goes on (the player's own pause is hold()): it
// leaves the mixer and is prepared again where it stopped when it plays.
void GstAudioOutput::pause(int d) {
  Deck& k = *decks_[d];
  k.wanted = false;
  k.last_heard = heard_position(d);
  if (k.started) {
    k.start_position = k.last_heard;
    drop_deck(k);
  }
  update_pipeline_state();
}

void GstAudioOutput::seek(int d, double position) {
  Deck& k = *decks_[d];
  if (!k.loaded) return;
  if (k.ending) {
    // Decoded to its end but not yet heard to it: sought back, it plays on.
    k.ending = false;
    k.wanted = true;
  }
  k.start_position = position;
  k.last_heard = position;
  drop_deck(k);
  build_deck(k);
}

double GstAudioOutput::heard_position(int d) {
  Deck& k = *decks_[d];
  if (!(k.started || k.ending) || !pipeline_) return k.last_heard;
  const auto rt = query_running_time();
  if (!rt) return k.last_heard;  // a sink that failed tells nothing: the last known place stands
  double h = k.start_position + to_seconds(std::max<GstClockTimeDiff>(0, *rt - k.offset));
  if (k.duration > 0) h = std::min(h, k.duration);
  k.last_heard = h;
  return h;
}

double GstAudioOutput::processed_position(int d) {
  return decks_[d]->processed.load();
}

void GstAudioOutput::set_gain_points(int d, std::vector<GainPoint> points) {
  Deck& k = *decks_[d];
  if (points.empty()) points.push_back({0, 1.0});
  k.points = points;
  if (!k.fade) return;
  std::vector<std::pair<GstClockTime, double>> curve;
  if (points.front().position > 0) curve.emplace_back(0, std::clamp(points.front().gain, 0.0, 1.0));
  for (const auto& p : points) curve.emplace_back(to_clock(p.position), std::clamp(p.gain, 0.0, 1.0));
  bind_volume_curve(k.fade, curve);
}

void GstAudioOutput::when_mixed(int d, double position, std::function<void()> fn) {
  decks_[d]->waits.push_back({position, now_s() + kWaitLimit, std::move(fn)});
  watch();
}

void GstAudioOutput::start_with(int d, int leader, double position) {
  cancel_start(d);
  Deck& k = *decks_[d];
  k.planned = true;
  k.plan_linked = false;
  k.leader = leader;
  k.at = position;
  watch();
}

void GstAudioOutput::cancel_start(int d) {
  Deck& k = *decks_[d];
  if (!k.planned) return;
  k.planned = false;
  if (k.plan_linked) {
    // Already waiting in the mixer: prepared again, out of it.
    k.plan_linked = false;
    k.start_position = 0;
    drop_deck(k);
    build_deck(k);
  }
}

// Checks what waits on the audio clock within `ms`: every 10 ms near its time,
// more seldom while it is far off (a hand-over is planned for most of a track).
void GstAudioOutput::watch(guint ms) {
  if (watch_timer_ && watch_ms_ <= ms) return;
  if (watch_timer_) g_source_remove(watch_timer_);
  watch_ms_ = ms;
  watch_timer_ = g_timeout_add(ms, +[](gpointer p) -> gboolean {
    auto* self = static_cast<GstAudioOutput*>(p);
    self->watch_timer_ = 0;
    if (const guint next = self->check_waits()) self->watch(next);
    return G_SOURCE_REMOVE;
  }, this);
}

namespace {
// Half of `seconds` of audio still to come, as a check interval.
guint half_of(double seconds) {
  return static_cast<guint>(std::clamp(seconds * 500.0, static_cast<double>(GstAudioOutput::kWatchMs), static_cast<double>(kWatchMaxMs)));
}
}  // namespace

// One pass over what waits on the audio clock; answers when to look again (ms,
// 0 when nothing waits any more).
guint GstAudioOutput::check_waits() {
  const double now = now_s();
  std::vector<std::function<void()>> due;
  guint next = 0;
  const auto again = [&next](guint ms) { next = next ? std::min(next, ms) : ms; };
  for (auto& deck : decks_) {
    Deck& k = *deck;
    if (!k.waits.empty()) {
      const bool moving = k.started && k.wanted && pipeline_;
      // How far the deck is mixed: the sink's buffer then plays it out as it is.
      const double mixed =
          moving ? k.start_position + to_seconds(std::max<GstClockTimeDiff>(0, mixed_until() - k.offset)) : 0;
      for (auto it = k.waits.begin(); it != k.waits.end();) {
        if (!moving || mixed >= it->position + kMixedSafety || now >= it->deadline) {
          due.push_back(std::move(it->fn));
          it = k.waits.erase(it);
        } else {
          ++it;
        }
      }
      if (!k.waits.empty()) again(kWatchMs);
    }
    if (k.planned) {
      Deck& lead = *decks_[k.leader];
      const double processed = processed_position(lead.index);
      if (!k.plan_linked && k.ready && lead.started && processed >= k.at - kLinkAhead) {
        // Mixed from the very sample where the leader reaches the start position.
        const auto offset = lead.offset + static_cast<GstClockTimeDiff>(to_clock(k.at - lead.start_position));
        k.wanted = true;
        link(k, std::max(offset, mixed_until()));
        k.plan_linked = true;
      }
      // Asking the sink for its position often disturbs its writing thread: only near the start.
      if (k.plan_linked && processed >= k.at && heard_position(lead.index) >= k.at - 0.0005) {
        k.planned = k.plan_linked = false;
        if (events_.on_started) events_.on_started(k.index);
      }
      if (k.planned) again(half_of((k.plan_linked ? k.at : k.at - kLinkAhead) - processed));
    }
    if (k.ending) {
      const double end = k.duration;
      if (heard_position(k.index) >= end - 0.0005 || !pipeline_) {
        k.ending = false;
        k.started = false;
        if (events_.on_ended) events_.on_ended(k.index);
      } else {
        again(kWatchMs);
      }
    }
  }
  if (idle_pending_) {
    if (!pipeline_ || now >= idle_deadline_ ||
        sink_running_time() >= idle_at_ + static_cast<GstClockTimeDiff>(to_clock(kHeardSafety))) {
      idle_pending_ = false;
      if (pipeline_ && !wants_output()) gst_element_set_state(pipeline_, GST_STATE_PAUSED);
    } else {
      again(kWatchMs);
    }
  }
  if (hold_ == Hold::Dipping) {
    if (!pipeline_ || now >= hold_deadline_ ||
        sink_running_time() >= hold_heard_at_ + static_cast<GstClockTimeDiff>(to_clock(kHeardSafety))) {
      hold_ = Hold::Held;
      update_pipeline_state();
    } else {
      again(kWatchMs);
    }
  }
  for (auto& fn : due) {
    if (fn) fn();
  }
  return next;  // what ran above and waits again asked for its own check
}

GstAudioOutput::Deck* GstAudioOutput::deck_of(GstObject* element) {
  for (auto& k : decks_) {
    if (k->bin && element && (element == GST_OBJECT(k->bin) || gst_object_has_as_ancestor(element, GST_OBJECT(k->bin)))) {
      return k.get();
    }
  }
  return nullptr;
}

void GstAudioOutput::on_message(GstMessage* message) {
  switch (GST_MESSAGE_TYPE(message)) {
    case GST_MESSAGE_ERROR: {
      GError* error = nullptr;
      gchar* debug = nullptr;
      gst_message_parse_error(message, &error, &debug);
      const std::string detail = describe(error);
      const std::string error_text = error->message ? error->message : "";
      logging::warn("Native audio: {} ({})", error_text, debug ? debug : "");
      g_error_free(error);
      g_free(debug);
      if (Deck* k = deck_of(GST_MESSAGE_SRC(message))) {
        const int index = k->index;
        unload(index);
        if (events_.on_error) events_.on_error(index, detail);
      } else {
        // The sink or the sound server failed: no track is at fault.
        output_lost(error_text);
      }
      break;
    }
    case GST_MESSAGE_ELEMENT: {
      const GstStructure* s = gst_message_get_structure(message);
      if (!s || !gst_structure_has_name(s, "level")) break;
      const GValue* rms = gst_structure_get_value(s, "rms");
      if (!rms || !G_VALUE_HOLDS_BOXED(rms)) break;
      double loudest = -100;
      G_GNUC_BEGIN_IGNORE_DEPRECATIONS
      auto* array = static_cast<GValueArray*>(g_value_get_boxed(rms));
      for (guint i = 0; array && i < array->n_values; ++i) {
        loudest = std::max(loudest, g_value_get_double(g_value_array_get_nth(array, i)));
      }
      G_GNUC_END_IGNORE_DEPRECATIONS
      level_ = loudest;
      break;
    }
    default:
      break;
  }
}

void GstAudioOutput::set_volume(double volume) {
  volume_ = volume;
  if (master_) g_object_set(master_, "volume", volume_, nullptr);
}

void GstAudioOutput::set_equalizer(const std::vector<double>& gains_db) {
  std::lock_guard<std::mutex> hold(eq_ramp_.lock);
  if (gains_db.size() != eq_ramp_.to.size()) return;
  eq_ramp_.to = gains_db;
  if (!eq_) {
    // Nothing sounds yet: the filter is built at these gains.
    eq_ramp_.applied = gains_db;
    return;
  }
  // From the next buffer the filter sees, a short ramp.
  eq_ramp_.from = eq_ramp_.applied;
  eq_ramp_.start = mixed_until();
  eq_ramp_.active = true;
}

// On the streaming thread, before the filter processes the buffer that starts at `at`.
void GstAudioOutput::step_equalizer(GstClockTimeDiff at) {
  std::vector<double> gains;
  {
    std::lock_guard<std::mutex> hold(eq_ramp_.lock);
    if (!eq_ramp_.active) return;
    const double t = std::clamp(static_cast<double>(at - eq_ramp_.start) / static_cast<double>(kEqRamp), 0.0, 1.0);
    for (std::size_t i = 0; i < eq_ramp_.to.size(); ++i) {
      eq_ramp_.applied[i] = eq_ramp_.from[i] + (eq_ramp_.to[i] - eq_ramp_.from[i]) * t;
    }
    eq_ramp_.active = t < 1.0;
    gains = eq_ramp_.applied;
  }
  for (std::size_t i = 0; i < gains.size() && i < eq_bands_.size(); ++i) {
    g_object_set(eq_bands_[i], "gain", gains[i], nullptr);
  }
}

double GstAudioOutput::level_db() {
  return level_;
}

// Unwatched, the meter posts nothing: no message wakes the main loop four times a second.
void GstAudioOutput::watch_level(bool on) {
  if (on == level_watched_) return;
  level_watched_ = on;
  if (meter_) g_object_set(meter_, "post-messages", on, nullptr);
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
  // pulsesink moves a running stream to its new device (a fallback sink knows no such device).
  if (sink_ && !sink_info_.fallback) g_object_set(sink_, "device", id.empty() ? nullptr : id.c_str(), nullptr);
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
