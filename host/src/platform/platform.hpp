#pragma once
// The one interface between the host's rules (src/lib) and the desktop it runs
// on. The Linux backend (GTK3, WebKitGTK, AppIndicator, libnotify, XDG) lives
// in platform/linux; the unit tests use a fake.
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace tv {

// Placement of a window, as remembered in .window-state.json.
struct WindowState {
  int width = 0;
  int height = 0;
  int x = 0;
  int y = 0;
  bool maximized = false;
  bool visible = false;
  bool decorated = true;
  bool fullscreen = false;
};

// A connected monitor's work area (the screen less panels and docks), in desktop coordinates.
struct Monitor {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
  bool primary = false;
};

class Window {
 public:
  virtual ~Window() = default;
  virtual std::string label() const = 0;
  virtual bool show() = 0;
  virtual bool hide() = 0;
  virtual bool set_focus() = 0;
  virtual std::optional<bool> is_visible() = 0;
  virtual bool set_skip_taskbar(bool skip) = 0;
  virtual bool minimize() = 0;
  virtual bool maximize() = 0;
  virtual bool unmaximize() = 0;
  virtual bool start_dragging() = 0;
  virtual bool close() = 0;  // a close request: the host's rule turns it into hide
  virtual WindowState state() = 0;
  virtual void apply_state(const WindowState& state) = 0;
  virtual double scale_factor() = 0;
  // Runs a script in the page's main world (event delivery, replies).
  virtual void eval(const std::string& script) = 0;
};

class Autostart {
 public:
  virtual ~Autostart() = default;
  virtual bool enable() = 0;
  virtual bool disable() = 0;
  // nullopt when the registration cannot be read.
  virtual std::optional<bool> is_enabled() = 0;
  // The choice the registration itself keeps: true when registered and enabled, false when
  // it is there but switched off (the owner said no), nullopt when there is none (or it
  // cannot be read). Survives a lost settings.json.
  virtual std::optional<bool> recorded_choice() = 0;
};

struct OsFacts {
  std::string platform;  // "linux"
  std::string version;   // e.g. "12"
  std::string locale;    // BCP 47, e.g. "fr-FR"
};

struct TrayItem {
  std::string id;  // empty for a separator
  std::string label;
};

struct TrayHandlers {
  std::function<void(const std::string& id)> on_menu;
  std::function<void()> on_primary_click;  // primary click released (or its platform stand-in)
};

using TimerId = std::uint64_t;

// File services of the operating system, for the host's small files and its executable.
// Writes `text` to a temporary file beside `file`, flushes it to disk, then renames it over `file`.
bool write_text_atomic(const std::filesystem::path& file, const std::string& text);
// Moves `staged` over `target` in one rename, with target's permissions (and execute for its owner).
bool replace_executable(const std::filesystem::path& staged, const std::filesystem::path& target);
// True when the current user may replace `file` (the file and its folder are writable).
bool user_can_replace(const std::filesystem::path& file);
// ---------------------------------------------------------------------------
// Native audio output: two decks (0 and 1), each a decoded track with its own
// gain, mixed on one output device, then equaliser and master volume. The
// portable engine (lib/audio_engine) decides what plays and when; the backend
// runs it on the audio clock. Positions are seconds of the deck's own track.

// Where a deck's bytes come from: an embedded asset in memory, or an https address.
struct AudioSource {
  std::string address;                  // the page's address, for messages
  const unsigned char* data = nullptr;  // embedded bytes (not owned unless `owned` holds them)
  std::size_t size = 0;
  std::shared_ptr<const std::string> owned;  // keeps decompressed bytes alive
  std::string uri;                           // https address, when not embedded
};

// A point of a deck's gain curve, on the deck's track clock.
struct GainPoint {
  double position;  // seconds into the track
  double gain;      // linear, 0..1
};

struct OutputDevice {
  std::string id;  // empty: the system's default
  std::string name;
};

// The sink the output plays through: the preferred one (the sound server), or
// a fallback when that one cannot connect.
struct OutputSink {
  std::string name;  // what the owner reads ("PulseAudio", "ALSA" …); empty while none is open
  bool fallback = false;
};

struct AudioOutputEvents {
  std::function<void(int deck, double duration)> on_ready;  // prerolled; duration 0 when unknown
  std::function<void(int deck)> on_started;                 // a start armed with start_with happened
  std::function<void(int deck)> on_ended;
  // The deck's own track failed (its source or decoder): the deck is emptied.
  std::function<void(int deck, const std::string& detail)> on_error;
  // The sink or the sound server failed, or no sink could be opened: nothing
  // sounds, but every deck keeps its track, position and wish to play until
  // reopen() brings the output back. Not a failure of any track.
  std::function<void(const std::string& detail)> on_output_failed;
  // While the output is lost: a sign that the sound server is back (its socket
  // appeared). Worth a try of reopen() now rather than at the next planned one.
  std::function<void()> on_output_may_return;
  std::function<void(const std::string& device_name)> on_device_lost;  // back on the default
};

// Every callback runs on the main loop.
class AudioOutput {
 public:
  virtual ~AudioOutput() = default;
  virtual void set_events(AudioOutputEvents events) = 0;
  // Prepares the deck on a source at a position, paused; on_ready or on_error follows.
  virtual void load(int deck, const AudioSource& source, double position) = 0;
  virtual void unload(int deck) = 0;
  virtual void play(int deck) = 0;
  virtual void pause(int deck) = 0;
  virtual void seek(int deck, double position) = 0;
  // What the listener hears now, and the next position the deck will process.
  virtual double heard_position(int deck) = 0;
  virtual double processed_position(int deck) = 0;
  // Replaces every scheduled point of the deck's gain; outside the points the gain
  // holds the nearest point's value.
  virtual void set_gain_points(int deck, std::vector<GainPoint> points) = 0;
  // Calls fn once the deck's output up to `position` is mixed into the output
  // stream (or the deck stops): from then on what follows can be replaced or
  // dropped without cutting anything the listener is going to hear.
  virtual void when_mixed(int deck, double position, std::function<void()> fn) = 0;
  // Starts the prepared deck `deck` when `leader` is heard at `position`.
  virtual void start_with(int deck, int leader, double position) = 0;
  virtual void cancel_start(int deck) = 0;
  // The player's pause: the whole output dips to silence on the audio clock, then
  // stops with every deck where it stands (a running crossfade included, its
  // curves on hold); release() starts it again with a rise from silence.
  virtual void hold(double ramp_seconds) = 0;
  virtual void release(double ramp_seconds) = 0;
  virtual void set_volume(double volume) = 0;  // 0..1
  virtual void set_equalizer(const std::vector<double>& gains_db) = 0;
  virtual double level_db() = 0;  // loudest channel's RMS of the last interval
  // Whether the level is read at all: nobody sees it while the window is hidden.
  virtual void watch_level(bool on) = 0;
  virtual std::vector<OutputDevice> devices() = 0;
  // Plays on the device (empty: default); false when it is unknown.
  virtual bool set_device(const std::string& id) = 0;
  // After on_output_failed: tries to open a sink again (the preferred one first,
  // then the fallbacks); on success every deck goes on where it stood. False
  // while no sink connects; nothing is tried between two calls.
  virtual bool reopen() = 0;
  virtual OutputSink sink() = 0;
};

class Platform {
 public:
  virtual ~Platform() = default;

  // Folders. roaming_dir is nullopt when the system gives none.
  virtual std::optional<std::filesystem::path> roaming_dir() = 0;
  virtual std::filesystem::path data_dir() = 0;
  virtual std::filesystem::path config_dir() = 0;
  virtual std::filesystem::path log_dir() = 0;
  virtual std::filesystem::path executable_path() = 0;
  // Where files the user keeps (a certificate) are saved: the downloads folder,
  // else the documents folder. nullopt when the system names none.
  virtual std::optional<std::filesystem::path> user_files_dir() { return std::nullopt; }
  // False for a copy that the system's package manager installed and updates.
  virtual bool self_update_allowed() = 0;

  // Clock.
  virtual std::chrono::system_clock::time_point now() = 0;

  // Main loop. post() may be called from any thread.
  virtual void post(std::function<void()> fn) = 0;
  virtual TimerId set_timeout(std::chrono::milliseconds delay, std::function<void()> fn) = 0;
  virtual void clear_timeout(TimerId id) = 0;

  // Windows and tray.
  virtual Window* window(const std::string& label) = 0;
  // The connected monitors; empty when the desktop cannot say.
  virtual std::vector<Monitor> monitors() { return {}; }
  virtual bool create_tray(const std::vector<TrayItem>& menu, TrayHandlers handlers) = 0;
  // True while the desktop shows the tray icon. Where it cannot, a close request
  // minimises the window instead of hiding it, so the app can always be reached.
  virtual bool tray_shown() { return true; }

  virtual Autostart& autostart() = 0;
  // Shows a desktop notification without blocking the main loop.
  virtual void notify(const std::string& title, const std::string& body) = 0;
  virtual bool notifications_available() = 0;
  virtual bool open_url(const std::string& url) = 0;
  virtual OsFacts os_facts() = 0;

  // Process. request_exit returns false when the orderly exit cannot be asked for.
  virtual bool request_exit(int code) = 0;
  virtual bool restart() = 0;

  // Keeps the screen from blanking or locking while `on`, where the desktop offers a
  // way; false when it offers none. Asking twice for the same state changes nothing.
  virtual bool keep_screen_awake(bool on) {
    (void)on;
    return false;
  }

  // Native audio, where the platform offers it (nullptr: the page plays it).
  virtual AudioOutput* audio_output() { return nullptr; }
};

}  // namespace tv
