// trackgen: builds the demo catalog's audio files and cover images.
//
//   trackgen audio  [--out DIR] [--seed N] [--only 1,5] [--jobs N] [--verbose]
//   trackgen covers [--out DIR] [--seed N]
//
// Same seed, same bytes: every random choice comes from a seeded generator.
#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "catalog.hpp"
#include "compose.hpp"
#include "covers.hpp"
#include "master.hpp"
#include "mp3.hpp"

namespace fs = std::filesystem;
using namespace tg;

namespace {

constexpr double kTargetLufs = -16.0;
constexpr double kMaxTruePeakDb = -1.0;
constexpr double kVbrQuality = 5.0;

// An empty `out` means the option was not given, and main fills in a default for each command. An
// empty `only` selects the whole catalogue.
struct Options {
  std::string out;
  std::uint64_t seed = 2025;
  std::set<int> only;
  int jobs = 2;
  bool verbose = false;
};

// Returns the exit status so callers can write `return usage()`. Status 2 means a bad command
// line, while runAudio uses 1 for a failed track.
int usage() {
  std::fprintf(stderr,
               "usage: trackgen audio  [--out DIR] [--seed N] [--only ID,ID] [--jobs N] [--verbose]\n"
               "       trackgen covers [--out DIR] [--seed N]\n");
  return 2;
}

// Writes `a` followed by `b` to a sibling temporary file, then renames it over `p`, so a
// half-written file never appears under the final name. A stream that cannot be opened gives
// false, but a failed rename throws, which the worker in runAudio catches.
bool writeFile(const fs::path& p, const Bytes& a, const Bytes& b) {
  fs::path tmp = p;
  tmp += ".tmp";
  {
    // The inner scope closes the stream before the rename. Without it, buffered bytes could still
    // be pending, and Windows may refuse to rename an open file.
    std::ofstream f(tmp, std::ios::binary | std::ios::trunc);
    if (!f) return false;
    f.write(reinterpret_cast<const char*>(a.data()), static_cast<std::streamsize>(a.size()));
    f.write(reinterpret_cast<const char*>(b.data()), static_cast<std::streamsize>(b.size()));
    if (!f) return false;
  }
  fs::rename(tmp, p);
  return true;
}

// Composes once, then masters and encodes up to four times. Loudness and peak are measured on the
// decoded MP3, because lossy coding shifts both. A miss adjusts the setting behind it for the next
// attempt, and the last attempt is the one written.
std::string buildTrack(const TrackSpec& t, const Options& o) {
  std::string report;
  Stereo mix = composeTrack(t, o.seed, o.verbose ? &report : nullptr);
  double ceilingDb = -1.6;
  double target = kTargetLufs;
  Bytes mp3;
  double lu = 0, tp = 0;
  MasterResult m;
  for (int attempt = 0; attempt < 4; ++attempt) {
    // master() changes its argument in place, so each attempt needs a fresh copy of the mix.
    // Otherwise gain and limiting would pile up.
    Stereo x = mix;
    m = master(x, target, ceilingDb);
    mp3 = encodeMp3(x, kVbrQuality);
    Stereo dec = decodeMp3(mp3);
    lu = integratedLoudness(dec.l, dec.r);
    tp = gainToDb(truePeak(dec.l, dec.r));
    bool again = false;
    // Peaks are accepted up to -1.25 dBTP. A decoded peak of -0.9 is 0.35 dB over, so with the
    // extra 0.1 the ceiling drops by 0.45, from -1.6 to -2.05.
    if (tp > kMaxTruePeakDb - 0.25) {
      ceilingDb -= tp - (kMaxTruePeakDb - 0.25) + 0.1;
      again = true;
    }
    if (std::fabs(lu - kTargetLufs) > 0.1) {
      // Shifts the target by the miss: a result of -16.3 LUFS moves a target of -16 to -15.7.
      target += kTargetLufs - lu;
      again = true;
    }
    if (!again) break;
  }
  Bytes tag = id3v24({{"TIT2", t.title},
                      {"TPE1", t.artist},
                      {"TALB", "Tunevara — catalogue de démonstration"},
                      {"TCON", t.genreName},
                      {"TRCK", std::to_string(t.id) + "/11"},
                      {"TBPM", std::to_string(t.bpm)},
                      {"TKEY", keyText(keyFromCamelot(t.camelot))}});
  fs::path p = fs::path(o.out) / t.file;
  // The text must start with "error", since runAudio detects failure by that prefix.
  if (!writeFile(p, tag, mp3)) return "error: cannot write " + p.string() + "\n";
  char line[256];
  std::snprintf(line, sizeof line,
                "%-20s %3d bpm %-4s gain %+6.1f dB  pre %5.2f dBTP  mp3: %6.2f LUFS  %5.2f dBTP  %7.1f kB\n",
                t.file.c_str(), t.bpm, keyText(keyFromCamelot(t.camelot)).c_str(), m.gainDb,
                m.truePeakDb, lu, tp, (tag.size() + mp3.size()) / 1024.0);
  return std::string(line) + report;
}

int runAudio(const Options& o) {
  fs::create_directories(o.out);
  std::vector<const TrackSpec*> todo;
  for (const auto& t : catalogTracks())
    if (o.only.empty() || o.only.count(t.id)) todo.push_back(&t);
  // Longest first so that two workers finish together.
  std::stable_sort(todo.begin(), todo.end(), [](auto* a, auto* b) { return a->seconds > b->seconds; });
  // Sized before the threads start and never resized, so workers can fill their own slots without
  // a lock.
  std::vector<std::string> lines(todo.size());
  std::atomic<std::size_t> next{0};
  std::atomic<bool> failed{false};
  std::mutex mu;
  auto worker = [&] {
    // The atomic increment hands each index to exactly one worker. The counter runs past the end
    // once per worker, which ends the loops.
    for (std::size_t i; (i = next++) < todo.size();) {
      // An exception leaving a thread function would terminate the program, so it becomes an error
      // line and the worker goes on to the next track.
      try {
        lines[i] = buildTrack(*todo[i], o);
      } catch (const std::exception& e) {
        lines[i] = std::string("error: ") + todo[i]->file + ": " + e.what() + "\n";
      }
      if (lines[i].rfind("error", 0) == 0) failed = true;
      // The lock keeps a track's line and its verbose report together. Tracks print in the order
      // they finish, not in catalogue order.
      std::lock_guard<std::mutex> lock(mu);
      std::fputs(lines[i].c_str(), stdout);
      std::fflush(stdout);
    }
  };
  std::vector<std::thread> th;
  // Zero or negative job counts still give one worker.
  for (int j = 0; j < std::max(1, o.jobs); ++j) th.emplace_back(worker);
  for (auto& t : th) t.join();
  return failed ? 1 : 0;
}

// Mixes in each byte by xor and then multiplies, wrapping modulo 2^64. Unlike std::hash the result
// is the same with every standard library, which keeps cover seeds repeatable. The unsigned char
// stops bytes above 127 from being sign-extended.
std::uint64_t hashName(const std::string& s) {
  std::uint64_t h = 1469598103934665603ull;
  for (unsigned char c : s) h = (h ^ c) * 1099511628211ull;
  return h;
}

// Each cover's seed is the global seed xored with a hash of its own name, so adding or reordering
// entries leaves the seeds of the others alone. The "track" prefix separates a track's seed from
// that of a playlist with the same id.
int runCovers(const Options& o) {
  fs::create_directories(fs::path(o.out) / "playlists");
  fs::create_directories(fs::path(o.out) / "tracks");
  std::size_t total = 0;
  for (const auto& p : catalogPlaylistArt())
    total += writeCover({p.id, p.color, p.moods, o.seed ^ hashName(p.id)}, (fs::path(o.out) / "playlists").string(), 384, 82);
  static const std::map<std::string, std::vector<std::string>> kGenreMoods = {
      {"jazz-swing", {"jazz", "lounge"}},   {"lounge", {"lounge", "classical"}}, {"bossa-nova", {"acoustic", "chill"}},
      {"ambient", {"ambient", "chill"}},    {"chill", {"chill", "ambient"}},     {"indie", {"pop", "acoustic"}},
      {"edm", {"electronic", "energetic"}}, {"deep-house", {"electronic", "lounge"}}, {"rnb", {"lounge", "pop"}}};
  for (const auto& t : catalogTracks()) {
    // at() throws for an unknown key, so a new genre in the catalogue needs an entry in the map.
    std::vector<std::string> moods = kGenreMoods.at(t.genre);
    if (t.id == 11) moods = {"ambient", "pop"};
    total += writeCover({std::to_string(t.id), t.color, moods, o.seed ^ hashName("track" + std::to_string(t.id))},
                        (fs::path(o.out) / "tracks").string(), 384, 82);
  }
  std::printf("covers: %zu playlists, %zu tracks, %.1f kB in all\n", catalogPlaylistArt().size(),
              catalogTracks().size(), total / 1024.0);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) return usage();
  std::string cmd = argv[1];
  Options o;
  for (int i = 2; i < argc; ++i) {
    std::string a = argv[i];
    // Captures `i` by reference and advances it, so the main loop skips the consumed value. The
    // throw is caught below and ends in the usage text.
    auto val = [&]() -> std::string {
      if (i + 1 >= argc) throw std::runtime_error("missing value for " + a);
      return argv[++i];
    };
    try {
      if (a == "--out") o.out = val();
      else if (a == "--seed") o.seed = std::stoull(val());
      else if (a == "--jobs") o.jobs = std::stoi(val());
      else if (a == "--verbose") o.verbose = true;
      else if (a == "--only") {
        std::string v = val();
        std::size_t pos = 0;
        // For "1,5" the first pass inserts 1 and moves `pos` to 2. The second finds no comma, so
        // substr runs to the end, 5 is inserted and the loop stops. An empty item, as in "1,,5",
        // makes stoi throw.
        while (pos < v.size()) {
          std::size_t comma = v.find(',', pos);
          o.only.insert(std::stoi(v.substr(pos, comma - pos)));
          pos = comma == std::string::npos ? v.size() : comma + 1;
        }
      } else return usage();
    } catch (const std::exception& e) {
      std::fprintf(stderr, "trackgen: %s\n", e.what());
      return usage();
    }
  }
  if (cmd == "audio") {
    if (o.out.empty()) o.out = "web/public/audio";
    return runAudio(o);
  }
  if (cmd == "covers") {
    if (o.out.empty()) o.out = "web/public/covers";
    return runCovers(o);
  }
  return usage();
}
