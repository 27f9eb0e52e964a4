/*
 * Turns one TrackSpec into a finished stereo mix. composeTrack builds a Song, whose genre style
 * sets swing, chords, form and mix, then walks the bars and renders notes into named buses;
 * mixdown levels, ducks and filters these buses and folds them into one master. Positions are in
 * beats from the start of the song until Song::time makes them seconds. Order matters:
 * progressions before plan, plan and final chord before notes, notes before mixdown. One seeded
 * generator drives the random choices, so an added or removed draw changes what follows it.
 */
#include "compose.hpp"

#include <cstring>
#include <functional>
#include <map>
#include <sstream>
#include <stdexcept>
#include <utility>

#include "instruments.hpp"
#include "master.hpp"

namespace tg {

// One step on the Camelot wheel is a fifth, seven semitones, counted here from 8B, which is C
// major. For 6A, 7 * (6 - 8) = -14 folds to 10, B flat major; the letter A then asks for the
// relative minor, nine semitones higher, and (10 + 9) % 12 = 7 makes the tonic G.
KeyInfo keyFromCamelot(const std::string& code) {
  if (code.size() < 2) throw std::runtime_error("bad camelot code: " + code);
  int num = std::stoi(code.substr(0, code.size() - 1));
  char letter = code.back();
  // Numbers outside 1 to 12 would still fold to some tonic below, so they have to be refused here
  // or a bad catalog entry would quietly produce a song in an unrelated key. The letter must be
  // upper case.
  if (num < 1 || num > 12 || (letter != 'A' && letter != 'B'))
    throw std::runtime_error("bad camelot code: " + code);
  int major = ((7 * (num - 8)) % 12 + 12) % 12;
  bool minor = letter == 'A';
  return {minor ? (major + 9) % 12 : major, minor};
}

// The tonic indexes the table unchecked and must be 0 to 11, which keyFromCamelot ensures.
// Spelling is fixed per pitch class whatever the mode, so tonic 1 in minor reads "C#m" and tonic
// 10 in major reads "Bb".
std::string keyText(const KeyInfo& key) {
  static const char* kSharp[12] = {"C", "C#", "D", "Eb", "E", "F", "F#", "G", "Ab", "A", "Bb", "B"};
  return std::string(kSharp[key.tonic]) + (key.minor ? "m" : "");
}

namespace {

// Shared target of the level matching in mixdown: a bus at level -6 is brought to -30 LUFS before
// any ducking.
constexpr double kMixReference = -24.0;  // LUFS of a bus at level 0

// The remainder in C++ takes the sign of the dividend, so -14 % 12 is -2; adding 12 and reducing
// again gives 10. Pitch class arithmetic goes below zero often, and a negative result would match
// no entry in a scale or chord.
int mod12(int v) { return ((v % 12) + 12) % 12; }

enum class Sec { Intro, A, B, Break, Outro };

using Iv = std::vector<int>;
// Intervals are semitones above the chord root, and their order carries meaning. Entry 0 is the
// root, which a rootless voicing drops; entry 1 is the third or its suspension, which a melodic
// cadence may land on; the last entry is the first extension to go when a voicing has too many
// notes and no fifth to spare.
const Iv kMaj{0, 4, 7}, kMin{0, 3, 7}, kSus2{0, 2, 7}, kSus4{0, 5, 7};
const Iv kAdd9{0, 4, 7, 14}, kMinAdd9{0, 3, 7, 14};
const Iv kMaj7{0, 4, 7, 11}, kMaj9{0, 4, 7, 11, 14}, kMaj7s11{0, 4, 7, 11, 18};
const Iv kM7{0, 3, 7, 10}, kM9{0, 3, 7, 10, 14}, kM11{0, 3, 7, 10, 14, 17}, kM6{0, 3, 7, 9};
const Iv kDom7{0, 4, 7, 10}, kDom9{0, 4, 7, 10, 14}, kDom7b9{0, 4, 7, 10, 13}, kSus47{0, 5, 7, 10};
const Iv kHalfDim{0, 3, 6, 10}, kSixNine{0, 4, 7, 9, 14};

// A chord relative to the key, so one progression serves any tonic: root 7 is D in G minor and E
// in A minor. The length is a request, because plan cuts a chord that would run past the end of
// its section.
struct Chord {
  int root;  // semitones above the tonic
  Iv iv;
  double beats;
};
using Prog = std::vector<Chord>;

struct Section {
  Sec type;
  int bar0;
  int bars;
  int index;  // how many sections of this type came before
};
// A chord placed on the timeline, with beat0 counted from the start of the song. Use the beats of
// the slot for durations, not those of the chord inside it, which keep the full length even when
// the slot was cut short.
struct Slot {
  double beat0, beats;
  Chord chord;
};
// A mix bus. `level` is the bus's loudness in the mix, in LU relative to the
// reference: the mixdown measures each bus and sets its gain to match, so the
// balance holds whatever the raw amplitude of the instruments.
struct Bus {
  Stereo buf;
  // The rev and dly values are send amounts taken after gain and ducking, hp and lp are cutoffs in
  // Hz with 0 meaning no filter, and sidechain is the depth of the duck: 0.8 leaves a fifth of the
  // level at the peak of a kick.
  double level = 0, rev = 0, dly = 0, chorus = 0, hp = 0, lp = 0, sidechain = 0;
};

// Styles fill this struct by position with eleven plain doubles. Reordering or inserting a field
// therefore shifts values in each style without a compile error.
struct MixCfg {
  double rt60 = 1.8, size = 1.0, damp = 5500, predelayMs = 18;
  // The echo time is in beats so that it follows the tempo. At 124 BPM a beat lasts 0.484 s, and
  // 0.75 of it gives an echo of about 0.363 s.
  double delayBeats = 0.75, delayFb = 0.35;
  double highShelfDb = -1.5, lowShelfDb = 0.0;
  double fadeIn = 1.2, fadeOut = 5.0;
  // Despite its name this is a time in seconds, not a depth: the decay constant of the ducking
  // envelope. The depth is set per bus in Bus::sidechain.
  double scDepthTau = 0.1;
};

// Limits are MIDI notes. A rhythm string covers one bar whatever its length, so eight characters
// are eighths and sixteen are sixteenths. With leap at 0.15, a new note repeats the last one 12%
// of the time, moves one scale step 56%, two steps 17%, and jumps further in the remaining 15%.
struct MelodyCfg {
  int lo = 67, hi = 84;
  std::vector<std::string> rhythms;
  double leap = 0.15;
  double vel = 0.7;
  double legato = 0.95;
};

// Pitch is stored as scale steps from the previous note, not as a note number. This lets playMotif
// replay one motif over other chords or shift it as a whole by changing its first step.
struct MotifNote {
  double beat, len;
  int step;
};
using Motif = std::vector<MotifNote>;

using Inst = std::function<void(Stereo&, const Note&)>;

// State and tools shared by the styles. The constructor derives tempo, key and scale, a style
// fills in the rest, and mixdown consumes the buses, so one Song makes one track. It keeps a
// reference to the TrackSpec, which has to outlive it.
class Song {
 public:
  // The id goes into the seed, so tracks made with the same seed still get different random
  // streams, while the same seed and id repeat the same stream. The arithmetic is unsigned and
  // wraps, which is well defined.
  Song(const TrackSpec& s, std::uint64_t seed)
      : spec(s), rng(seed * 0x9E3779B97F4A7C15ull + static_cast<std::uint64_t>(s.id) * 7919u) {
    spb = 60.0 / spec.bpm;
    barSec = 4.0 * spb;
    key = keyFromCamelot(spec.camelot);
    n = toSamples(spec.seconds);
    // Gives the seven pitch classes of the major or natural minor scale, starting at the tonic.
    // For G minor this is 7, 9, 10, 0, 2, 3, 5. Notes outside it, such as the raised seventh of a
    // dominant chord, are added per chord in chordScale.
    static const int kMajor[7] = {0, 2, 4, 5, 7, 9, 11}, kMinor[7] = {0, 2, 3, 5, 7, 8, 10};
    for (int i = 0; i < 7; ++i) scale[i] = mod12(key.tonic + (key.minor ? kMinor : kMajor)[i]);
  }

  const TrackSpec& spec;
  Rng rng;
  double spb = 0.5, barSec = 2.0;
  KeyInfo key{0, false};
  std::size_t n = 0;
  int scale[7]{};
  // Seconds of lead-in before beat 0. It leaves room for a humanised first note to come slightly
  // early, where time would otherwise have to clamp it to zero.
  double start = 0.06;
  // Where the offbeat falls, as a fraction of the beat for swing8 and of the half beat for
  // swing16; 0.5 is straight. Set them before rendering, since earlier notes are not moved
  // afterwards.
  double swing8 = 0.5, swing16 = 0.5;
  double humanMs = 5.0;
  std::vector<Section> sections;
  std::vector<Slot> slots;
  std::map<Sec, Prog> progs;
  Chord finalChord{0, kMaj, 4};
  int totalBars = 0;
  double endBeat = 0;
  std::map<std::string, Bus> buses;
  // Start times in seconds of the kicks that duck other buses. A style must add them itself,
  // because rendering a kick sound does not record it here.
  std::vector<double> kickTimes;
  MixCfg mix;
  // Tunes already made, keyed by section type and variant, so a returning section can bring back
  // its melody.
  std::map<std::pair<int, int>, std::pair<Motif, Motif>> motifs;

  // ------------------------------------------------------------ buses & time
  Bus& bus(const std::string& name) {
    // Creates the bus on first use with a buffer as long as the track. References handed out stay
    // valid when more buses are added, because std::map does not move its nodes. A name that
    // setBus was not given still works, but as a dry bus at level 0, so a misspelt name shows up
    // as a separate part in the mix.
    auto it = buses.find(name);
    if (it == buses.end()) {
      Bus b;
      b.buf = Stereo(n);
      it = buses.emplace(name, std::move(b)).first;
    }
    return it->second;
  }
  Stereo& out(const std::string& name) { return bus(name).buf; }
  void setBus(const std::string& name, double level, double rev, double dly, double chorusMix, double hp, double lp,
              double sidechain) {
    Bus& b = bus(name);
    b.level = level;
    b.rev = rev;
    b.dly = dly;
    b.chorus = chorusMix;
    b.hp = hp;
    b.lp = lp;
    b.sidechain = sidechain;
  }

  // Moves straight offbeats to their swung place and returns other positions as they are. With
  // swing8 at 0.64, beat 2.5 becomes 2.64. With swing16 at 0.57, beat 2.25 becomes 2.285 and 2.75
  // becomes 2.785, while 2.5 stays.
  double swingPos(double beat) const {
    // The small offset keeps a beat that rounding left just under a whole number, such as
    // 2.9999999999, from being counted as the end of the beat before.
    double b0 = std::floor(beat + 1e-9);
    double f = beat - b0;
    auto near = [&](double x) { return std::fabs(f - x) < 1e-6; };
    if (swing8 != 0.5 && near(0.5)) return b0 + swing8;
    if (swing16 != 0.5) {
      if (near(0.25)) return b0 + swing16 * 0.5;
      if (near(0.75)) return b0 + 0.5 + swing16 * 0.5;
    }
    return beat;
  }
  // A humanised call takes one draw from the shared generator when humanMs is above zero. Layers
  // meant to sound together should therefore share one result, since two calls for the same beat
  // give two different times.
  double time(double beat, bool human = true) {
    double t = start + swingPos(beat) * spb;
    if (human && humanMs > 0) t += rng.bipolar() * humanMs / 1000.0;
    return std::max(0.0, t);
  }
  double endTime() const { return start + endBeat * spb; }
  double trackEnd() const { return static_cast<double>(n) / kSr; }

  // ------------------------------------------------------------ form
  const Prog& progFor(Sec s) const {
    // Break borrows the chords of B when it has none of its own, and anything else missing falls
    // back to A. A is thus the one progression a style must define; without it the at() call
    // throws.
    auto it = progs.find(s);
    if (it != progs.end()) return it->second;
    if (s == Sec::Break && progs.count(Sec::B)) return progs.at(Sec::B);
    return progs.at(Sec::A);
  }

  // Lays out whole bars and fills sections and slots. In jazz at 95 BPM over 100 s, 95.44 s remain
  // after lead-in and tail, a bar lasts 2.526 s, and 37 bars fit. Intro 4 and outro 2 leave 31 for
  // the body, which takes A, B and A for 24; the next 8 do not fit, so the outro grows to 9.
  void plan(const std::vector<std::pair<Sec, int>>& body, int introBars, int outroBars, double tailSec,
            const Chord* cadence = nullptr) {
    double avail = spec.seconds - start - tailSec;
    // Rounding down guarantees at least tailSec of room between the last bar and the end of the
    // track. The final chord and its fade live there, and some styles subtract a fixed time from
    // it.
    totalBars = static_cast<int>(std::floor(avail / barSec));
    int bodyBars = totalBars - introBars - outroBars;
    int bar = 0;
    auto add = [&](Sec s, int len) {
      if (len <= 0) return;
      int idx = 0;
      for (auto& x : sections)
        if (x.type == s) ++idx;
      // The index counts earlier sections of the same type. Styles use it to alternate tunes or to
      // treat a second Break differently from the first.
      sections.push_back({s, bar, len, idx});
      bar += len;
    };
    add(Sec::Intro, introBars);
    int used = 0;
    // The body list repeats until a section does not fit, and the search stops there even if a
    // later, shorter one would. The list must not be empty and its lengths must be positive, since
    // a zero length would never use up the bars.
    for (std::size_t i = 0;; ++i) {
      auto [s, len] = body[i % body.size()];
      if (used + len > bodyBars) break;
      add(s, len);
      used += len;
    }
    // The outro absorbs the bars left over, so the sections always add up to totalBars as long as
    // intro and outro fit the track.
    add(Sec::Outro, outroBars + (bodyBars - used));
    for (auto& sec : sections) {
      const Prog& p = progFor(sec.type);
      // The progression restarts with each section, and its last chord is shortened to end on the
      // section border. In an outro of 9 bars with four chords of one bar, the ninth bar is the
      // first chord again.
      double beat = sec.bar0 * 4.0, end = (sec.bar0 + sec.bars) * 4.0;
      for (std::size_t k = 0; beat < end - 1e-9; ++k) {
        Chord c = p[k % p.size()];
        double len = std::min(c.beats, end - beat);
        slots.push_back({beat, len, c});
        beat += len;
      }
    }
    // Replaces the harmony of the very last slot so that the bar before the final chord leads into
    // it, wherever the progression happened to stop. The slot keeps its own length, as the
    // timeline must not shift.
    if (cadence && !slots.empty()) {
      Slot& last = slots.back();
      last.chord = *cadence;
      last.chord.beats = last.beats;
    }
    endBeat = totalBars * 4.0;
  }

  // Bars past the form count as part of the last section. It needs the sections that plan creates,
  // as back() on an empty vector is undefined.
  const Section& secOfBar(int bar) const {
    for (auto& s : sections)
      if (bar >= s.bar0 && bar < s.bar0 + s.bars) return s;
    return sections.back();
  }
  static bool is(Sec s, std::initializer_list<Sec> l) {
    for (Sec x : l)
      if (x == s) return true;
    return false;
  }
  const Chord& chordAt(double beat) const {
    // From endBeat on, the answer is the final chord. Bass lines ask for the chord one bar ahead,
    // and this lets the last bar lead into the ending without a special case.
    if (beat >= endBeat - 1e-9) return finalChord;
    for (auto& s : slots)
      if (beat >= s.beat0 - 1e-9 && beat < s.beat0 + s.beats - 1e-9) return s.chord;
    return slots.back().chord;
  }

  // ------------------------------------------------------------ harmony
  int rootPc(const Chord& c) const { return mod12(key.tonic + c.root); }
  // Returns the lowest note at or above lo with the given pitch class, so the result lies between
  // lo and lo + 11. For pitch class 7 and lo 33 that is 33 + 10 = 43.
  static int place(int pc, int lo) { return lo + mod12(pc - lo); }
  int bassNote(const Chord& c, int lo = 33) const { return place(rootPc(c), lo); }
  std::vector<int> pcs(const Chord& c) const {
    std::vector<int> r;
    for (int x : c.iv) r.push_back(mod12(key.tonic + c.root + x));
    return r;
  }
  // Adapts the key's scale to a chord by letting a foreign chord tone replace its first neighbour
  // a semitone away, which keeps the size at seven. For D7b9 in G minor, F sharp takes the place
  // of G. The order may no longer rise, which is fine because callers test membership.
  std::vector<int> chordScale(const Chord& c) const {
    std::vector<int> sc(scale, scale + 7);
    for (int p : pcs(c)) {
      if (std::find(sc.begin(), sc.end(), p) != sc.end()) continue;
      for (auto& s : sc)
        if (mod12(s - p) == 1 || mod12(p - s) == 1) {
          s = p;
          break;
        }
    }
    return sc;
  }
  static bool inSet(int midi, const std::vector<int>& set) {
    return std::find(set.begin(), set.end(), mod12(midi)) != set.end();
  }
  // Searches outwards and prefers the lower note on a tie. Distances up to six semitones reach any
  // pitch class, so the fallback return is for an empty set. With the C major triad, 66 finds
  // nothing at 65 and lands on 67.
  static int snap(int midi, const std::vector<int>& set) {
    for (int d = 0; d < 7; ++d) {
      if (inSet(midi - d, set)) return midi - d;
      if (inSet(midi + d, set)) return midi + d;
    }
    return midi;
  }
  // Snaps first and then counts members of the set, so two steps up from 60 in C major give 64.
  // Zero steps just snap. The set must not be empty, or the inner loop would have nothing to stop
  // at.
  static int stepIn(int midi, int steps, const std::vector<int>& set) {
    int m = snap(midi, set);
    int dir = steps > 0 ? 1 : -1;
    for (int k = 0; k < std::abs(steps); ++k) {
      do m += dir;
      while (!inSet(m, set));
    }
    return m;
  }

  // Picks the inversion and octave that move least from the previous chord of the same part. The
  // caller owns prev and should keep one vector per part: it is read for the comparison and then
  // overwritten, so the order of calls shapes the result.
  std::vector<int> voicing(const Chord& c, int center, std::vector<int>& prev, bool rootless, std::size_t maxNotes) {
    Iv iv = c.iv;
    if (rootless && iv.size() >= 4) iv.erase(iv.begin());
    while (iv.size() > maxNotes) {
      // The fifth goes first because it says least about the chord, then extensions from the top.
      // A minor ninth without its root is 3, 7, 10, 14; limited to three notes it becomes 3, 10,
      // 14, still with third and seventh. A diminished fifth is 6 and is not treated this way.
      auto it = std::find(iv.begin(), iv.end(), 7);
      if (it != iv.end() && iv.size() > 3) iv.erase(it);
      else iv.pop_back();
    }
    std::vector<int> p;
    for (int x : iv) p.push_back(mod12(key.tonic + c.root + x));
    std::vector<int> best;
    double bestScore = 1e9;
    for (std::size_t r = 0; r < p.size(); ++r)
      for (int oct = -1; oct <= 1; ++oct) {
        std::vector<int> v;
        int cur = place(p[r], center - 7 + 12 * oct);
        v.push_back(cur);
        for (std::size_t j = 1; j < p.size(); ++j) {
          // Starting one semitone above the last note stacks the voices in strictly rising order.
          // Callers depend on this when they pan from low to high, roll a chord or stress the top
          // voice.
          cur = place(p[(r + j) % p.size()], cur + 1);
          v.push_back(cur);
        }
        double mean = 0;
        for (int m : v) mean += m;
        mean /= static_cast<double>(v.size());
        // Lower is better. Distance from the centre counts 0.6 per semitone of the average, so
        // chords cannot drift away over time, but movement of single voices costs a full point per
        // semitone and usually decides. On the first chord prev is empty and the centre alone
        // matters.
        double score = 0.6 * std::fabs(mean - center);
        if (!prev.empty())
          for (int m : v) {
            int d = 99;
            for (int q : prev) d = std::min(d, std::abs(m - q));
            score += d;
          }
        // Discourages stacks wider than a ninth without forbidding them, so a wide voicing can
        // still win when the others would have to jump.
        if (v.back() - v.front() > 14) score += 6;
        if (score < bestScore) {
          bestScore = score;
          best = v;
        }
      }
    prev = best;
    return best;
  }

  // ------------------------------------------------------------ parts
  // Chord hits: (beat offset in bar, length in beats).
  void comp(const std::string& b, int bar, const std::vector<std::pair<double, double>>& hits, int center,
            std::vector<int>& prev, bool rootless, std::size_t maxNotes, double vel, const Inst& inst,
            double strumSec = 0.0, double spread = 0.5) {
    // The chord is looked up per hit, not per bar, so a hit after a change inside the bar already
    // plays the new harmony. Hits at or past the end of the form are left to the final chord.
    for (auto [off, len] : hits) {
      double beat = bar * 4.0 + off;
      if (beat >= endBeat) continue;
      const Chord& c = chordAt(beat);
      auto v = voicing(c, center, prev, rootless, maxNotes);
      double t = time(beat);
      for (std::size_t j = 0; j < v.size(); ++j) {
        // Spreads the voices from left to right by pitch: four notes at spread 0.5 sit at -0.5,
        // -0.17, 0.17 and 0.5. A single note stays in the middle, which also avoids a division by
        // zero.
        double pan = v.size() > 1 ? spread * (2.0 * j / (v.size() - 1) - 1.0) : 0.0;
        // The top voice is a little louder so the upper line is heard as a melody. Braced
        // initialisation runs left to right, which fixes the order of the two random draws.
        Note nt{t + j * strumSec + rng.range(0, 0.004), len * spb, static_cast<double>(v[j]),
                vel * (0.9 + 0.1 * rng.uni()) * (j == v.size() - 1 ? 1.05 : 0.95), pan};
        inst(out(b), nt);
      }
    }
  }

  // Sustained chords over every slot of the chosen sections, plus the final chord.
  void hold(const std::string& b, std::initializer_list<Sec> secs, int center, std::vector<int>& prev,
            bool rootless, std::size_t maxNotes, double vel, const Inst& inst, double overlap = 0.15) {
    // Walks the slots rather than the bars, so a chord of two bars becomes one long note instead
    // of two attacks. The voicing of a skipped slot is not computed and leaves prev alone.
    for (auto& sl : slots) {
      const Section& s = secOfBar(static_cast<int>(sl.beat0 / 4.0));
      if (!is(s.type, secs)) continue;
      auto v = voicing(sl.chord, center, prev, rootless, maxNotes);
      for (std::size_t j = 0; j < v.size(); ++j) {
        double pan = v.size() > 1 ? 0.6 * (2.0 * j / (v.size() - 1) - 1.0) : 0.0;
        // The extra overlap lets one chord fade under the next. Timing is not humanised, since a
        // loose start is not audible on slow sounds and would only use up random draws.
        inst(out(b), Note{time(sl.beat0, false), sl.beats * spb + overlap, static_cast<double>(v[j]), vel, pan});
      }
    }
  }
  void holdFinal(const std::string& b, int center, std::vector<int>& prev, bool rootless, std::size_t maxNotes,
                 double vel, const Inst& inst, double releaseSec) {
    auto v = voicing(finalChord, center, prev, rootless, maxNotes);
    // The chord starts right after the last bar and is held until releaseSec before the end,
    // leaving room for its release. In the jazz track it starts at 93.53 s of 100 and a release of
    // 1.5 s gives 4.97 s; the floor of 0.5 s covers a tail that is too short.
    double t = endTime();
    double dur = std::max(0.5, trackEnd() - t - releaseSec);
    for (std::size_t j = 0; j < v.size(); ++j) {
      double pan = v.size() > 1 ? 0.6 * (2.0 * j / (v.size() - 1) - 1.0) : 0.0;
      inst(out(b), Note{t + j * 0.012, dur, static_cast<double>(v[j]), vel, pan});
    }
  }

  // A pad bed: every slot of the chosen sections, then the final chord held
  // until `releaseSec` before the end of the track.
  void padBed(const PadParams& pad, std::initializer_list<Sec> secs, int center, bool rootless, std::size_t maxNotes,
              double overlap, double releaseSec) {
    Inst inst = [&](Stereo& b, const Note& nt) { renderPad(b, nt, pad); };
    // One history for both calls, so the final chord is voiced from the last chord of the bed.
    std::vector<int> prev;
    hold("pad", secs, center, prev, rootless, maxNotes, 0.8, inst, overlap);
    holdFinal("pad", center, prev, rootless, maxNotes, 0.8, inst, releaseSec);
  }

  // Plays a bar of drum hits where the letter sets the strength and any other character is a rest.
  // The string is stretched over four beats, so sixteen characters are sixteenths. Positions go
  // through time and are swung there; write patterns straight.
  void pattern(int bar, const char* pat, const std::function<void(double, double)>& hit, bool human = true) {
    std::size_t len = std::strlen(pat);
    double step = 4.0 / static_cast<double>(len);
    for (std::size_t i = 0; i < len; ++i) {
      double v = 0;
      switch (pat[i]) {
        case 'X': v = 1.0; break;
        case 'x': v = 0.78; break;
        case 'o': v = 0.5; break;
        case 'g': v = 0.3; break;
        default: break;
      }
      if (v <= 0) continue;
      double beat = bar * 4.0 + static_cast<double>(i) * step;
      if (beat >= endBeat) continue;
      hit(time(beat, human), v * (1.0 + 0.06 * rng.bipolar()));
    }
  }

  // A one-bar line of 16ths where every character but '.' starts a note that
  // lasts until the next one: calls hit(offset in the bar, length, character),
  // in beats, for each note that starts before the end.
  void steps(int bar, const char* pat, const std::function<void(double pos, double len, char c)>& hit) const {
    std::size_t len = std::strlen(pat);
    for (std::size_t i = 0; i < len; ++i) {
      if (pat[i] == '.') continue;
      std::size_t j = i + 1;
      while (j < len && pat[j] == '.') ++j;
      // The grid here is fixed to sixteenths, unlike in pattern, and a dot prolongs the note
      // before it. "X.....x........." gives a note of 1.5 beats at 0 and one of 2.5 beats at 1.5.
      // The offset is passed on unswung, so the callback has to call time.
      double pos = i * 0.25;
      if (bar * 4.0 + pos >= endBeat) break;
      hit(pos, (j - i) * 0.25, pat[i]);
    }
  }

  // ------------------------------------------------------------ melody
  Motif makeMotif(int bars, const MelodyCfg& cfg) {
    // Invents a tune as rhythm and relative movement, without any harmony. The direction persists
    // from note to note and turns with a chance of 30%, which gives the line runs and arches
    // rather than a random zigzag.
    Motif m;
    int dir = rng.chance(0.5) ? 1 : -1;
    bool first = true;
    for (int b = 0; b < bars; ++b) {
      const std::string& r = rng.pick(cfg.rhythms);
      double grid = 4.0 / static_cast<double>(r.size());
      for (std::size_t i = 0; i < r.size(); ++i) {
        if (r[i] != 'x') continue;
        // Here a dash prolongs a note and a dot ends it, the opposite of steps. "x-x-x---" gives
        // notes at 0, 1 and 2 lasting 1, 1 and 2 beats, while each note of "x..x" lasts a single
        // grid step.
        std::size_t j = i + 1;
        while (j < r.size() && r[j] == '-') ++j;
        double len = static_cast<double>(j - i) * grid;
        int step = 0;
        if (!first) {
          if (rng.chance(0.3)) dir = -dir;
          double u = rng.uni();
          int size = u < 0.12 ? 0 : (u < 0.68 ? 1 : (u < 1.0 - cfg.leap ? 2 : rng.irange(3, 4)));
          step = dir * size;
        }
        first = false;
        m.push_back({b * 4.0 + static_cast<double>(i) * grid, len, step});
      }
    }
    // A rhythm of rests alone would leave nothing to play, so one note of two beats stands in and
    // callers can count on at least one.
    if (m.empty()) m.push_back({0, 2, 0});
    return m;
  }

  // Makes both motifs on the first request and returns the stored pair afterwards. The settings
  // therefore count only the first time for a given type and variant; a later call with other
  // rhythms still gets the old tune.
  const std::pair<Motif, Motif>& motifsFor(Sec type, int variant, const MelodyCfg& cfg) {
    auto k = std::make_pair(static_cast<int>(type), variant);
    auto it = motifs.find(k);
    if (it == motifs.end()) it = motifs.emplace(k, std::make_pair(makeMotif(2, cfg), makeMotif(2, cfg))).first;
    return it->second;
  }

  // Turns the relative steps into notes over the current chords. The running pitch cur belongs to
  // the caller and carries over, so consecutive motifs join up. The range from lo to hi should
  // span at least an octave, as notes outside are folded back by octaves.
  void playMotif(const Motif& m, double beat0, int& cur, const MelodyCfg& cfg, bool cadence, int transpose,
                 const std::function<void(double beat, double len, int midi, double vel)>& emit) {
    int center = (cfg.lo + cfg.hi) / 2;
    for (std::size_t k = 0; k < m.size(); ++k) {
      double b = beat0 + m[k].beat;
      if (b >= endBeat) return;
      const Chord& c = chordAt(b);
      auto sc = chordScale(c);
      // Transposing the first step is enough to shift the motif, because later notes are relative
      // to it.
      int step = m[k].step + (k == 0 ? transpose : 0);
      // More than five semitones from the centre, a step leading further away is turned back. This
      // keeps the contour in range and makes the octave folds further down rare.
      if (step > 0 && cur > center + 5) step = -step;
      if (step < 0 && cur < center - 5) step = -step;
      cur = step == 0 ? snap(cur, sc) : stepIn(cur, step, sc);
      // Notes on a whole beat, or lasting a beat or more, are pulled to a chord tone, and short
      // offbeat notes may stay as passing notes. Long notes count as strong because a clash is
      // heard for as long as they sound.
      bool strong = std::fabs(m[k].beat - std::round(m[k].beat)) < 1e-6 || m[k].len >= 1.0;
      if (strong || k == 0) cur = snap(cur, pcs(c));
      bool last = k + 1 == m.size();
      double len = m[k].len;
      if (cadence && last) {
        // The closing note rests on the root or on the second tone of the chord, usually the
        // third, and is stretched one beat past the bar line. Starting at beat 6 of the motif, it
        // lasts 4 - 2 + 1 = 3 beats.
        std::vector<int> rt{rootPc(c), pcs(c)[1]};
        cur = snap(cur, rt);
        len = std::max(len, 4.0 - std::fmod(m[k].beat, 4.0) + 1.0);
      }
      while (cur > cfg.hi) cur -= 12;
      while (cur < cfg.lo) cur += 12;
      double accent = strong ? 1.0 : 0.85;
      emit(b, len * cfg.legato, cur, cfg.vel * accent * (0.92 + 0.08 * rng.uni()));
    }
  }

  // An 8-bar phrase is A A' B A(cadence); a 4-bar phrase is A B(cadence).
  void melody(const Section& s, const MelodyCfg& cfg, int variant,
              const std::function<void(double beat, double len, int midi, double vel)>& emit) {
    // Writes the melody of a whole section in one go, so a style must call it once, at the
    // section's first bar. Motifs take two bars each. A section of 12 bars gets a full phrase and
    // a short one; fewer than four bars left over stay silent.
    const auto& mm = motifsFor(s.type, variant, cfg);
    int cur = (cfg.lo + cfg.hi) / 2;
    for (int p = 0; p + 4 <= s.bars; p += 8) {
      double b0 = (s.bar0 + p) * 4.0;
      bool full = p + 8 <= s.bars;
      if (full) {
        playMotif(mm.first, b0, cur, cfg, false, 0, emit);
        playMotif(mm.first, b0 + 8, cur, cfg, false, 1, emit);
        playMotif(mm.second, b0 + 16, cur, cfg, false, 0, emit);
        playMotif(mm.first, b0 + 24, cur, cfg, true, -1, emit);
      } else {
        playMotif(mm.first, b0, cur, cfg, false, 0, emit);
        playMotif(mm.second, b0 + 8, cur, cfg, true, 0, emit);
      }
    }
  }

  // ------------------------------------------------------------ mixdown
  Stereo mixdown(std::string* report) {
    // Can run once per Song, because each bus buffer is released as soon as it has been mixed.
    // Buses are handled in name order, and the two send buffers collect from all of them before
    // delay and reverb run.
    Stereo master(n), revIn(n), dlyIn(n);
    std::vector<float> duck;
    bool anySc = false;
    // The envelope costs a full-length buffer, so it is built only when some bus asks for ducking.
    // Later reads are guarded by the same sidechain test and do not touch an empty vector.
    for (auto& [name, b] : buses) anySc = anySc || b.sidechain > 0;
    if (anySc) {
      duck.assign(n, 0.f);
      for (double tk : kickTimes) {
        std::size_t s0 = toSamples(tk), len = toSamples(0.45);
        for (std::size_t i = 0; i < len && s0 + i < n; ++i) {
          double dt = static_cast<double>(i) / kSr;
          // Rises over 5 ms to avoid a click, then decays. With depth 0.8 and a constant of 0.11
          // s, a bus drops to 0.2 at the peak and is back at about 0.71 after 0.115 s.
          double e = dt < 0.005 ? dt / 0.005 : std::exp(-(dt - 0.005) / mix.scDepthTau);
          // Taking the maximum instead of a sum keeps the envelope at or below 1 when kicks
          // overlap, so the gain cannot turn negative for depths up to 1.
          duck[s0 + i] = std::max(duck[s0 + i], static_cast<float>(e));
        }
      }
    }
    std::ostringstream rep;
    for (auto& [name, b] : buses) {
      for (int ch = 0; ch < 2; ++ch) {
        auto& v = ch == 0 ? b.buf.l : b.buf.r;
        // Two passes make the slope steeper, which keeps rumble of one part out of the range of
        // the bass. The filters hold state, so each channel starts with fresh ones.
        if (b.hp > 0) {
          Biquad f1, f2;
          f1.set(Biquad::Type::HighPass, b.hp, 0.7071);
          f2.set(Biquad::Type::HighPass, b.hp, 0.7071);
          for (auto& x : v) x = static_cast<float>(f2.tick(f1.tick(x)));
        }
        if (b.lp > 0) {
          Biquad f1;
          f1.set(Biquad::Type::LowPass, b.lp, 0.7071);
          for (auto& x : v) x = static_cast<float>(f1.tick(x));
        }
      }
      if (b.chorus > 0) chorus(b.buf, b.chorus);
      // Measured after filters and chorus, so the level refers to what is heard, but before
      // ducking. A ducked bus therefore ends up somewhat below its nominal level.
      const double measured = integratedLoudness(b.buf.l, b.buf.r);
      // A bus measured at -30 LUFS with level -6 needs 0 dB. Near silence the formula would ask
      // for a huge boost, 46 dB for -70 LUFS at level 0, so such a bus is muted instead.
      const double gain = measured > -69.0 ? dbToGain(kMixReference + b.level - measured) : 0.0;
      Stereo post;
      // The copy after gain and ducking exists to measure the bus for the report, and is skipped
      // without one to save memory.
      if (report) post = Stereo(n);
      for (std::size_t i = 0; i < n; ++i) {
        double g = gain;
        if (b.sidechain > 0) g *= 1.0 - b.sidechain * duck[i];
        double l = b.buf.l[i] * g, r = b.buf.r[i] * g;
        if (report) {
          post.l[i] = static_cast<float>(l);
          post.r[i] = static_cast<float>(r);
        }
        master.l[i] += static_cast<float>(l);
        master.r[i] += static_cast<float>(r);
        // Sends are taken after the duck, so the echo and reverb of a part pump together with it.
        if (b.rev > 0) {
          revIn.l[i] += static_cast<float>(l * b.rev);
          revIn.r[i] += static_cast<float>(r * b.rev);
        }
        if (b.dly > 0) {
          dlyIn.l[i] += static_cast<float>(l * b.dly);
          dlyIn.r[i] += static_cast<float>(r * b.dly);
        }
      }
      if (report) {
        char line[128];
        std::snprintf(line, sizeof line, "  bus %-8s %6.1f LUFS\n", name.c_str(), integratedLoudness(post.l, post.r));
        rep << line;
      }
      b.buf = Stereo();  // free early
    }
    {
      Stereo dOut(n);
      // The delay has to run before the reverb, since half of its output is fed into the reverb
      // input. This places the echoes in the same room as the dry sound.
      pingPong(dlyIn, dOut, mix.delayBeats * spb, mix.delayFb, 3800);
      for (std::size_t i = 0; i < n; ++i) {
        master.l[i] += dOut.l[i];
        master.r[i] += dOut.r[i];
        revIn.l[i] += 0.5f * dOut.l[i];
        revIn.r[i] += 0.5f * dOut.r[i];
      }
    }
    Reverb rv(mix.rt60, mix.size, mix.damp, mix.predelayMs);
    rv.process(revIn, master);
    for (int ch = 0; ch < 2; ++ch) {
      auto& v = ch == 0 ? master.l : master.r;
      // Both channels get their own filters with equal settings. The steep cut at 28 Hz removes
      // energy that is hardly audible but would take up headroom, and the shelves tilt the balance
      // by the amounts in mix.
      Biquad hp1, hp2, hs, ls;
      hp1.set(Biquad::Type::HighPass, 28, 0.7071);
      hp2.set(Biquad::Type::HighPass, 28, 0.7071);
      hs.set(Biquad::Type::HighShelf, 8500, 0.7, mix.highShelfDb);
      ls.set(Biquad::Type::LowShelf, 140, 0.7, mix.lowShelfDb);
      for (auto& x : v) x = static_cast<float>(ls.tick(hs.tick(hp2.tick(hp1.tick(x)))));
    }
    // Gentle start and end: raised-cosine fades.
    std::size_t fi = toSamples(mix.fadeIn), fo = toSamples(mix.fadeOut);
    for (std::size_t i = 0; i < n; ++i) {
      double g = 1.0;
      if (i < fi) g *= 0.5 - 0.5 * std::cos(kPi * static_cast<double>(i) / static_cast<double>(fi));
      // Written as a sum because n - fo would wrap around for an unsigned type when the fade is
      // longer than the track. Halfway through a fade the gain is 0.5; where fade-in and fade-out
      // overlap, both factors apply.
      if (i + fo > n) {
        double x = static_cast<double>(n - i) / static_cast<double>(fo);
        g *= 0.5 - 0.5 * std::cos(kPi * x);
      }
      master.l[i] = static_cast<float>(master.l[i] * g);
      master.r[i] = static_cast<float>(master.r[i] * g);
    }
    if (report) *report += rep.str();
    return master;
  }
};

// ============================================================== styles

const std::vector<std::string> kSwingRhythms = {"x-x-x---", "x--x-x--", ".x-x-x-x", "x---x-x-", "x-xxx---",
                                                "..x-x-x-", "x-----x-", "x--x----", ".xx-x---"};
// The bar with a single held note is listed twice to give it more weight in the draw. Dashes
// before the first x have no note to prolong and act as rests, so "----x---" enters on beat 2.
const std::vector<std::string> kSparseRhythms = {"x-------", "x---x---", "x-----x-", "..x-----", "x--x----",
                                                 "x-------", "----x---"};
const std::vector<std::string> kMediumRhythms = {"x-x-x---", "x--x--x-", ".x-x-x--", "x---x-x-", "x-xx----",
                                                 "..x-x-x-", "x-----x-", "x--x-x--"};
const std::vector<std::string> kSyncRhythms = {"x--x--x-", ".x-x--x-", "x-x--x--", "x--x-x--", "..x--x-x",
                                               "x---.x-x", "x-x-x---"};

// ---------------------------------------------------------------- jazz café
void styleJazz(Song& s) {
  // Swing and looseness come first, then chords, plan, final chord and mix, and only then notes.
  // The same sequence is used by the other styles.
  s.swing8 = 0.64;
  s.humanMs = 7;
  // A circle of fifths in minor. In G minor the roots read C, F, B flat, E flat, A, D, G, G.
  s.progs[Sec::A] = {{5, kM9, 4}, {10, kDom9, 4}, {3, kMaj9, 4}, {8, kMaj7, 4},
                     {2, kHalfDim, 4}, {7, kDom7b9, 4}, {0, kM9, 4}, {0, kM6, 4}};
  // Nine chords in eight bars: the two dominant-preparing chords last two beats each, so the total
  // is still 32 beats. The walking bass has to cope with this change inside a bar.
  s.progs[Sec::B] = {{0, kM9, 4}, {0, kM11, 4}, {5, kM9, 4}, {10, kDom9, 4}, {3, kMaj9, 4},
                     {8, kMaj7, 4}, {2, kHalfDim, 2}, {7, kDom7b9, 2}, {0, kM9, 4}};
  s.progs[Sec::Intro] = {{0, kM9, 4}, {5, kM9, 4}, {2, kHalfDim, 4}, {7, kDom7b9, 4}};
  s.progs[Sec::Outro] = s.progs[Sec::Intro];
  Chord cad{7, kDom7b9, 4};
  s.plan({{Sec::A, 8}, {Sec::B, 8}, {Sec::A, 8}, {Sec::B, 8}}, 4, 2, 4.5, &cad);
  s.finalChord = {0, kM9, 4};
  s.mix = MixCfg{1.7, 0.9, 5200, 14, 0.75, 0.25, -1.5, 0.5, 1.0, 5.0, 0.1};

  // The numbers are level, reverb send, delay send, chorus, high-pass, low-pass and sidechain. All
  // of them apply in mixdown to the whole bus and cannot vary over the song.
  s.setBus("keys", 0, 0.22, 0.0, 0.25, 110, 0, 0);
  s.setBus("bass", -1, 0.06, 0, 0, 35, 0, 0);
  s.setBus("drums", -6, 0.16, 0, 0, 60, 0, 0);
  s.setBus("vibes", 1, 0.32, 0.08, 0.15, 150, 0, 0);
  s.setBus("pad", -7, 0.45, 0, 0.3, 150, 0, 0);

  EpParams ep{0.75, 1.0, 0.04, 0.24};
  Inst epI = [&](Stereo& b, const Note& nt) { renderEp(b, nt, ep); };
  PadParams pad;
  pad.triMix = 0.85;
  pad.cutoff = 1100;
  pad.attack = 1.5;
  pad.gain = 0.06;
  std::vector<int> kv;
  s.padBed(pad, {Sec::Intro, Sec::A, Sec::B, Sec::Outro}, 62, true, 3, 0.3, 1.5);

  const std::vector<std::vector<std::pair<double, double>>> compA = {
      {{0, 1.2}, {1.5, 1.0}}, {{0, 0.8}, {1.5, 0.5}, {3.5, 0.5}}, {{0.5, 1.0}, {2.5, 1.2}},
      {{0, 2.5}, {3.5, 0.5}}, {{1.5, 0.5}, {3.0, 0.9}}, {{0, 1.0}, {2, 1.0}, {3.5, 0.4}}};
  // Root of the previous walking bar, which the next root tries to stay near. It begins in the
  // middle of the range.
  int prevRoot = 43;
  for (int bar = 0; bar < s.totalBars; ++bar) {
    const Section& sec = s.secOfBar(bar);
    bool intro = Song::is(sec.type, {Sec::Intro, Sec::Outro});
    // keys
    if (intro) s.comp("keys", bar, {{0, 3.6}}, 62, kv, true, 4, 0.5, epI, 0.02);
    else s.comp("keys", bar, s.rng.pick(compA), 62, kv, true, 4, 0.62, epI, 0.006);
    // walking bass (two-feel in the intro and outro)
    double b0 = bar * 4.0;
    const Chord& c = s.chordAt(b0);
    if (intro) {
      int r = Song::place(s.rootPc(c), 36);
      s.rng.fork(1);
      renderUpright(s.out("bass"), Note{s.time(b0), 1.8 * s.spb, double(r), 0.8, 0}, s.rng);
      // The fifth is taken above the root unless that passes note 50, in which case the same pitch
      // class below is used: from 45 it is 40 instead of 52.
      renderUpright(s.out("bass"), Note{s.time(b0 + 2), 1.8 * s.spb, double(r + 7 > 50 ? r - 5 : r + 7), 0.72, 0},
                    s.rng);
    } else {
      // Builds four quarters that end a semitone from the next root. For C minor ninth moving to F
      // with the last root at 43: the root is 48, the next root 41, and the approach 42. Stepping
      // down one scale note gives 46, and three semitones lower is 43, a chord tone, so the line
      // reads 48, 46, 43, 42.
      int notes[4];
      int root = Song::place(s.rootPc(c), 33);
      // Chooses the octave nearer to the previous root, as long as it does not pass note 48. This
      // avoids leaps between bars and keeps the line in the low register.
      if (std::abs(root + 12 - prevRoot) < std::abs(root - prevRoot) && root + 12 <= 48) root += 12;
      notes[0] = root;
      const Chord& next = s.chordAt(b0 + 4);
      int nroot = Song::place(s.rootPc(next), 33);
      if (std::abs(nroot + 12 - root) < std::abs(nroot - root) && nroot + 12 <= 48) nroot += 12;
      notes[3] = nroot + (nroot > root ? -1 : 1);
      auto ct = s.pcs(c);
      auto sc = s.chordScale(c);
      int dir = notes[3] >= root ? 1 : -1;
      notes[1] = Song::stepIn(root, dir * (s.rng.chance(0.5) ? 2 : 1), sc);
      notes[2] = Song::snap(notes[1] + dir * 3, ct);
      // If the third note is more than five semitones from the approach note, it is replaced by a
      // scale neighbour of the approach note, on the side the line comes from.
      if (std::abs(notes[2] - notes[3]) > 5) notes[2] = Song::stepIn(notes[3], -dir, sc);
      for (int k = 0; k < 4; ++k) {
        double beat = b0 + k;
        if (beat >= s.endBeat) break;
        const Chord& ck = s.chordAt(beat);
        int m = notes[k];
        // When the harmony changes inside the bar, beats two and three play the root of the new
        // chord, because the line was planned for the first one. The fourth beat keeps its
        // approach note.
        if (k > 0 && ck.root != c.root && k < 3) m = Song::place(s.rootPc(ck), 33);
        renderUpright(s.out("bass"), Note{s.time(beat), 0.92 * s.spb, double(m), k == 0 ? 0.85 : 0.74, 0}, s.rng);
      }
      prevRoot = root;
    }
    // drums
    auto ride = [&](double t, double v) { renderRide(s.out("drums"), t, v, s.rng, 0.075); };
    auto chick = [&](double t, double v) { renderHat(s.out("drums"), t, v, s.rng, 0.03, 0.07, 0.2, 5000); };
    auto tap = [&](double t, double v) { renderBrush(s.out("drums"), t, v, s.rng, 0.0, 0.11, -0.15); };
    auto kick = [&](double t, double v) {
      KickParams kp{110, 50, 0.03, 0.22, 0.1, 0.38};
      renderKick(s.out("drums"), t, v, kp, s.rng);
    };
    for (int k = 0; k < 4; k += 2)
      if (b0 + k < s.endBeat)
        renderBrush(s.out("drums"), s.time(b0 + k), 0.6, s.rng, 1.8 * s.spb, 0.07, -0.3);
    if (intro) {
      s.pattern(bar, "....x.......x...", tap);
    } else {
      // Index 6 is beat 1.5 of the bar, which swing8 moves to 1.64; that turns a straight grid
      // into the ride figure.
      s.pattern(bar, "X...x.o.X...x.o.", ride);
      s.pattern(bar, "....x.......x...", chick);
      s.pattern(bar, s.rng.chance(0.5) ? "......g.....g.o." : "..g.......g....o", tap);
      s.pattern(bar, "o...........g...", kick);
    }
    // melody on vibraphone
    if (Song::is(sec.type, {Sec::A, Sec::B}) && bar == sec.bar0) {
      MelodyCfg mc{65, 82, kSwingRhythms, 0.12, 0.68, 0.9};
      StruckParams vib = vibraphone();
      vib.tremoloHz = 4.8;
      vib.tremoloDepth = 0.18;
      vib.gain = 0.22;
      // Alternating between two variants lets the second A bring a new tune and a third return to
      // the first.
      s.melody(sec, mc, sec.index % 2, [&](double beat, double len, int midi, double vel) {
        renderStruck(s.out("vibes"), Note{s.time(beat), len * s.spb, double(midi), vel, 0.15}, vib);
      });
    }
  }
  s.holdFinal("keys", 62, kv, true, 4, 0.5, epI, 0.5);
  renderUpright(s.out("bass"), Note{s.endTime(), 3.0, double(Song::place(s.rootPc(s.finalChord), 31)), 0.8, 0}, s.rng);
  renderRide(s.out("drums"), s.endTime(), 0.6, s.rng, 0.06);
}

// ---------------------------------------------------------------- lounge (dinner and grand hotel)
void styleLounge(Song& s, bool elegant) {
  s.swing8 = elegant ? 0.5 : 0.58;
  s.humanMs = 6;
  // The two versions differ in mode: the first uses roots of a minor key (3, 8, 10), the elegant
  // one those of a major key (4, 9). The key code of the track has to agree, because melodies draw
  // on the scale of the key.
  if (!elegant) {
    s.progs[Sec::A] = {{0, kM9, 4}, {8, kMaj7, 4}, {5, kM9, 4}, {7, kSus47, 4}};
    s.progs[Sec::B] = {{3, kMaj9, 4}, {10, kSixNine, 4}, {5, kM9, 4}, {7, kDom7b9, 4}};
  } else {
    s.progs[Sec::A] = {{0, kMaj9, 4}, {9, kM9, 4}, {2, kM9, 4}, {7, kSus47, 4}};
    s.progs[Sec::B] = {{5, kMaj7, 4}, {4, kM7, 4}, {2, kM9, 4}, {7, kDom9, 2}, {7, kSus47, 2}};
  }
  s.progs[Sec::Intro] = {{0, elegant ? kMaj9 : kM9, 4}, {elegant ? 5 : 8, kMaj7, 4}};
  Chord cad{7, kSus47, 4};
  // The form adapts to the tempo. At 78 BPM 30 bars fit, giving A, B and A with an outro of 2; at
  // 72 BPM only 28 fit, so the second A is dropped and the outro becomes 8.
  s.plan({{Sec::A, 8}, {Sec::B, 8}, {Sec::A, 8}, {Sec::B, 4}}, 4, 2, 5.0, &cad);
  s.finalChord = {0, elegant ? kMaj9 : kM9, 4};
  s.mix = MixCfg{elegant ? 2.4 : 2.0, 1.1, 4800, 22, 0.75, 0.3, -2.0, 0.5, 1.5, 5.5, 0.1};

  s.setBus("keys", 0, elegant ? 0.3 : 0.22, 0, elegant ? 0.0 : 0.35, 100, 0, 0);
  s.setBus("bass", -1.5, 0.08, 0, 0, 35, 0, 0);
  s.setBus("drums", -7, 0.2, 0, 0, 60, 0, 0);
  s.setBus("lead", 0.5, 0.38, 0.12, 0.0, 180, 0, 0);
  s.setBus("pad", -5, 0.5, 0, 0.3, 140, 0, 0);

  EpParams ep{0.6, 1.2, 0.03, 0.24};
  // The two lambdas have different types, so both are wrapped in Inst to give the conditional a
  // common type. They refer to ep, which must stay alive as long as they are used.
  Inst keys = elegant ? Inst([&](Stereo& b, const Note& nt) { renderPiano(b, nt, 0.26); })
                      : Inst([&](Stereo& b, const Note& nt) { renderEp(b, nt, ep); });
  PadParams pad;
  pad.triMix = elegant ? 0.3 : 0.8;
  pad.cutoff = elegant ? 1500 : 1000;
  pad.attack = 1.8;
  pad.release = 2.2;
  pad.gain = elegant ? 0.055 : 0.065;
  std::vector<int> kv;
  s.padBed(pad, {Sec::Intro, Sec::A, Sec::B, Sec::Outro}, elegant ? 64 : 60, false, 4, 0.4, 2.0);

  const std::vector<std::vector<std::pair<double, double>>> compEp = {
      {{0, 2.6}, {2.5, 1.4}}, {{0, 3.8}}, {{0, 1.4}, {1.5, 2.4}}, {{0, 2.0}, {3.5, 0.5}}};
  for (int bar = 0; bar < s.totalBars; ++bar) {
    const Section& sec = s.secOfBar(bar);
    bool intro = Song::is(sec.type, {Sec::Intro, Sec::Outro});
    double b0 = bar * 4.0;
    const Chord& c = s.chordAt(b0);
    if (elegant) {
      // broken chords: low root + fifth, then the upper voicing arpeggiated
      int r = Song::place(s.rootPc(c), 41);
      keys(s.out("keys"), Note{s.time(b0), 3.6 * s.spb, double(r), 0.6, -0.3});
      auto v = s.voicing(c, 67, kv, true, 4);
      if (intro) {
        for (std::size_t j = 0; j < v.size(); ++j)
          keys(s.out("keys"), Note{s.time(b0 + 1.0) + 0.03 * j, 2.8 * s.spb, double(v[j]), 0.5, 0.2});
      } else {
        // flowing eighth-note arpeggio, up then down
        const int order[7] = {0, 1, 2, 3, 2, 1, 2};
        for (int k = 0; k < 7; ++k) {
          // Each note lasts until just before the bar line, 3.4 beats for the first and 0.4 for
          // the last, so the arpeggio rings as if the pedal were held.
          double off = 0.5 + 0.5 * k;
          int m = v[static_cast<std::size_t>(order[k]) % v.size()];
          keys(s.out("keys"), Note{s.time(b0 + off), (3.9 - off) * s.spb, double(m), k % 2 ? 0.46 : 0.56, 0.3});
        }
      }
    } else {
      s.comp("keys", bar, intro ? std::vector<std::pair<double, double>>{{0, 3.8}} : s.rng.pick(compEp), 60, kv,
             true, 4, intro ? 0.5 : 0.58, keys, 0.01);
    }
    // bass: root and fifth in halves, a passing note now and then
    int root = Song::place(s.rootPc(c), 36);
    renderUpright(s.out("bass"), Note{s.time(b0), 1.85 * s.spb, double(root), 0.8, 0}, s.rng);
    if (b0 + 2 < s.endBeat) {
      // The second half note is the fifth if the chord is unchanged and the new root if it has
      // moved, so the bass does not contradict a change on beat 3.
      const Chord& c2 = s.chordAt(b0 + 2);
      int r2 = Song::place(s.rootPc(c2), 36);
      int fifth = r2 + 7 > 50 ? r2 - 5 : r2 + 7;
      // A passing note shortens the half note to 1.35 beats to make room for it at 3.5. It lies a
      // semitone above or below the root of the next bar and leads into it.
      bool pass = !intro && s.rng.chance(0.45);
      renderUpright(s.out("bass"), Note{s.time(b0 + 2), (pass ? 1.35 : 1.85) * s.spb, double(c2.root == c.root ? fifth : r2), 0.72, 0},
                    s.rng);
      if (pass && b0 + 3.5 < s.endBeat) {
        int nr = Song::place(s.rootPc(s.chordAt(b0 + 4)), 36);
        renderUpright(s.out("bass"), Note{s.time(b0 + 3.5), 0.45 * s.spb, double(nr + (s.rng.chance(0.5) ? 1 : -1)), 0.6, 0},
                      s.rng);
      }
    }
    // brushes
    for (int k = 0; k < 4; k += 2)
      if (b0 + k < s.endBeat) renderBrush(s.out("drums"), s.time(b0 + k), 0.55, s.rng, 1.8 * s.spb, 0.075, -0.25);
    auto tap = [&](double t, double v) { renderBrush(s.out("drums"), t, v, s.rng, 0.0, 0.1, 0.1); };
    auto rim = [&](double t, double v) { renderRim(s.out("drums"), t, v, s.rng, 0.12, 0.25); };
    auto kick = [&](double t, double v) {
      KickParams kp{105, 48, 0.03, 0.25, 0.08, 0.4};
      renderKick(s.out("drums"), t, v, kp, s.rng);
    };
    auto hat = [&](double t, double v) { renderHat(s.out("drums"), t, v, s.rng, 0.03, 0.06, 0.3, 6000); };
    if (!intro) {
      s.pattern(bar, elegant ? "o...x...o...x..." : "....x.......x..g", tap);
      s.pattern(bar, "x.......o.......", kick);
      if (!elegant) s.pattern(bar, "o.g.o.g.o.g.o.g.", hat);
      if (!elegant && sec.type == Sec::B) s.pattern(bar, "............o...", rim);
    } else if (bar % 2 == 1) {
      s.pattern(bar, "............o...", tap);
    }
    if (Song::is(sec.type, {Sec::A, Sec::B}) && bar == sec.bar0) {
      MelodyCfg mc{elegant ? 70 : 67, elegant ? 86 : 83, kSparseRhythms, 0.18, 0.66, 0.95};
      if (elegant) {
        s.melody(sec, mc, sec.index % 2, [&](double beat, double len, int midi, double vel) {
          renderPiano(s.out("lead"), Note{s.time(beat), len * s.spb, double(midi), vel * 0.95, 0.1}, 0.3);
        });
      } else {
        s.melody(sec, mc, sec.index % 2, [&](double beat, double len, int midi, double vel) {
          renderFlute(s.out("lead"), Note{s.time(beat), len * s.spb, double(midi), vel, 0.12}, s.rng, 0.17);
        });
      }
    }
  }
  s.holdFinal("keys", elegant ? 64 : 60, kv, false, 4, 0.5, keys, 0.4);
  renderUpright(s.out("bass"), Note{s.endTime(), 3.0, double(Song::place(s.rootPc(s.finalChord), 33)), 0.75, 0}, s.rng);
}

// ---------------------------------------------------------------- bossa nova
void styleBossa(Song& s) {
  s.humanMs = 5;
  s.progs[Sec::A] = {{0, kM6, 4}, {0, kM6, 4}, {5, kM9, 4}, {5, kM9, 4},
                     {2, kHalfDim, 4}, {7, kDom7b9, 4}, {0, kM6, 4}, {7, kDom7b9, 4}};
  s.progs[Sec::B] = {{5, kM9, 4}, {10, kDom9, 4}, {3, kMaj7, 4}, {8, kMaj7, 4},
                     {2, kHalfDim, 4}, {7, kDom7b9, 4}, {0, kM6, 4}, {7, kDom7b9, 4}};
  // No Outro chords are set, so the ending runs on those of A, with its last bar turned into the
  // dominant by the cadence.
  s.progs[Sec::Intro] = {{0, kM6, 4}, {5, kM9, 4}};
  Chord cad{7, kDom7b9, 4};
  s.plan({{Sec::A, 8}, {Sec::B, 8}, {Sec::A, 8}, {Sec::B, 8}}, 4, 2, 4.0, &cad);
  s.finalChord = {0, kM6, 4};
  s.mix = MixCfg{1.6, 0.9, 6000, 12, 0.75, 0.25, -1.0, 0.0, 1.0, 4.5, 0.1};

  s.setBus("guitar", 0, 0.18, 0, 0.15, 90, 0, 0);
  s.setBus("bass", -2, 0.05, 0, 0, 35, 0, 0);
  s.setBus("perc", -5, 0.14, 0, 0, 80, 0, 0);
  s.setBus("lead", 0.5, 0.3, 0.12, 0, 200, 0, 0);
  s.setBus("pad", -8, 0.45, 0, 0.3, 160, 0, 0);

  PluckParams nylon{2.4, 0.28, 0.2, 0.3, 0.5};
  PadParams pad;
  pad.triMix = 0.9;
  pad.cutoff = 1000;
  pad.attack = 1.6;
  pad.gain = 0.05;
  std::vector<int> gv;
  s.padBed(pad, {Sec::A, Sec::B, Sec::Outro}, 64, true, 3, 0.3, 1.5);

  // Two-bar finger pattern (eighth positions) over the thumb on 1 and 3.
  const int fingers[2][4] = {{0, 3, 5, -1}, {2, 5, 7, -1}};
  BassParams bp;
  bp.sawMix = 0.1;
  bp.cutoff = 300;
  bp.envAmt = 300;
  bp.gain = 0.36;
  bp.decay = 0.35;
  for (int bar = 0; bar < s.totalBars; ++bar) {
    const Section& sec = s.secOfBar(bar);
    double b0 = bar * 4.0;
    const Chord& c = s.chordAt(b0);
    Inst pl = [&](Stereo& b, const Note& nt) { renderPluck(b, nt, nylon, s.rng); };
    int root = Song::place(s.rootPc(c), 40);
    int fifth = root + 7 > 52 ? root - 5 : root + 7;
    // thumb
    pl(s.out("guitar"), Note{s.time(b0), 1.4 * s.spb, double(root), 0.7, -0.15});
    if (b0 + 2 < s.endBeat)
      pl(s.out("guitar"), Note{s.time(b0 + 2), 1.4 * s.spb, double(fifth), 0.62, -0.15});
    // fingers
    for (int k = 0; k < 4 && fingers[bar % 2][k] >= 0; ++k) {
      double pos = fingers[bar % 2][k] * 0.5;
      // A strike lasts 80% of the gap to the next one, or to the bar line for the last. From 0 to
      // 1.5 that is 1.2 beats; from 3.5 to the end it is 0.4, which is also the minimum.
      double len = (k + 1 < 4 && fingers[bar % 2][k + 1] >= 0 ? fingers[bar % 2][k + 1] * 0.5 - pos : 4.0 - pos);
      s.comp("guitar", bar, {{pos, std::max(0.4, len * 0.8)}}, 60, gv, true, 3, 0.55, pl, 0.006, 0.3);
    }
    // bass: dotted quarter + eighth, root then fifth
    if (sec.type != Sec::Intro) {
      // The root stays between 33 and 44 and the fifth is always above it, up to 51. The short
      // notes at 1.5 and 3.5 lead into the beats after them.
      int br = Song::place(s.rootPc(c), 33);
      int bf = br + 7;
      double pos[4] = {0, 1.5, 2, 3.5};
      int note[4] = {br, br, bf, bf};
      double len[4] = {1.4, 0.45, 1.4, 0.45};
      for (int k = 0; k < 4; ++k) {
        if (b0 + pos[k] >= s.endBeat) break;
        renderSynthBass(s.out("bass"), Note{s.time(b0 + pos[k]), len[k] * s.spb, double(note[k]), k % 2 ? 0.6 : 0.8, 0}, bp);
      }
    }
    // percussion
    auto rim = [&](double t, double v) { renderRim(s.out("perc"), t, v, s.rng, 0.13, 0.3); };
    auto shk = [&](double t, double v) { renderShaker(s.out("perc"), t, v, s.rng, 0.08, -0.35); };
    auto kick = [&](double t, double v) {
      KickParams kp{100, 46, 0.03, 0.22, 0.05, 0.36};
      renderKick(s.out("perc"), t, v, kp, s.rng);
    };
    s.pattern(bar, "x.ox.ox.x.ox.ox.", shk);
    if (sec.type != Sec::Intro) {
      // The rim figure also spans two bars and follows the parity of the bar, as the guitar does,
      // so the two stay locked.
      s.pattern(bar, bar % 2 == 0 ? "x..x..x.........": "....x..x..x.....", rim);
      s.pattern(bar, "x.....o.x.....o.", kick);
      if (sec.type == Sec::B) {
        for (double p : {1.5, 3.0, 3.5})
          if (b0 + p < s.endBeat)
            renderConga(s.out("perc"), s.time(b0 + p), p == 3.0 ? 0.7 : 0.5, p == 3.5 ? 196 : 262, s.rng, 0.18, 0.45);
      }
    }
    if (Song::is(sec.type, {Sec::A, Sec::B}) && bar == sec.bar0) {
      MelodyCfg mc{67, 84, kSyncRhythms, 0.15, 0.7, 0.92};
      s.melody(sec, mc, sec.index % 2, [&](double beat, double len, int midi, double vel) {
        renderFlute(s.out("lead"), Note{s.time(beat), len * s.spb, double(midi), vel, 0.15}, s.rng, 0.17);
      });
    }
  }
  {
    Inst pl = [&](Stereo& b, const Note& nt) { renderPluck(b, nt, nylon, s.rng); };
    pl(s.out("guitar"), Note{s.endTime(), 3.0, double(Song::place(s.rootPc(s.finalChord), 40)), 0.65, -0.15});
    s.holdFinal("guitar", 60, gv, true, 4, 0.5, pl, 0.5);
  }
}

// ---------------------------------------------------------------- ambient / spa
void styleAmbient(Song& s) {
  s.humanMs = 8;
  // Chords last two bars each, so four of them fill a section of eight. No cadence is passed to
  // plan: the harmony drifts into the final chord instead of being driven there.
  s.progs[Sec::A] = {{0, kMaj9, 8}, {5, kMaj7s11, 8}, {9, kM9, 8}, {7, kSus2, 8}};
  s.progs[Sec::B] = {{5, kMaj9, 8}, {4, kM7, 8}, {2, kM9, 8}, {7, kSus47, 8}};
  s.progs[Sec::Intro] = {{0, kMaj9, 8}, {5, kMaj7s11, 8}};
  s.plan({{Sec::A, 8}, {Sec::B, 8}, {Sec::A, 8}}, 2, 2, 6.0);
  s.finalChord = {0, kMaj9, 4};
  s.mix = MixCfg{4.5, 1.6, 4200, 35, 0.75, 0.45, -2.5, 0.5, 2.0, 6.0, 0.1};

  s.setBus("pad", 0, 0.5, 0, 0.35, 60, 0, 0);
  s.setBus("drone", -4, 0.2, 0, 0, 30, 0, 0);
  s.setBus("bowl", -4, 0.55, 0, 0, 80, 0, 0);
  s.setBus("bells", -3, 0.6, 0.35, 0, 200, 0, 0);
  s.setBus("air", -14, 0.3, 0, 0, 200, 6000, 0);

  PadParams pad;
  pad.triMix = 0.7;
  pad.cutoff = 950;
  pad.attack = 3.0;
  pad.release = 3.5;
  pad.lfoDepth = 0.35;
  pad.gain = 0.075;
  pad.width = 1.0;
  s.padBed(pad, {Sec::Intro, Sec::A, Sec::B, Sec::Outro}, 60, false, 4, 1.5, 3.0);

  // Low drone on the root of each chord.
  PadParams dr;
  dr.triMix = 1.0;
  dr.cutoff = 400;
  dr.attack = 3.0;
  dr.release = 3.0;
  dr.gain = 0.12;
  dr.width = 0.2;
  // One extra second per note makes neighbouring drones overlap, so the low end does not drop out
  // at a change.
  for (auto& sl : s.slots)
    renderPad(s.out("drone"), Note{s.time(sl.beat0, false), sl.beats * s.spb + 1.0, double(Song::place(s.rootPc(sl.chord), 36)), 0.8, 0},
              dr);
  // Plan keeps at least 6 s free after the last bar, so this length stays above zero. A smaller
  // tail there would need a smaller deduction here.
  renderPad(s.out("drone"), Note{s.endTime(), s.trackEnd() - s.endTime() - 2.0, double(Song::place(s.key.tonic, 36)), 0.8, 0}, dr);

  // Air: slowly breathing filtered noise, like wind through trees.
  {
    Svf f;
    Stereo& a = s.out("air");
    // The noise takes its samples from a generator of its own, so the length of the track does not
    // decide how many draws are taken from the shared one.
    Rng nr = s.rng.fork(77);
    for (std::size_t i = 0; i < s.n; ++i) {
      double t = static_cast<double>(i) / kSr;
      // Filter coefficients move slowly and are refreshed every 32 samples, which saves work.
      // Index 0 passes the test too, so the filter is set before its first use.
      if ((i & 31) == 0) f.set(700 + 400 * sinc(0.031 * t), 0.8);
      f.tick(nr.bipolar());
      double env = 0.02 * (0.6 + 0.4 * sinc(0.05 * t + 0.3));
      a.l[i] += static_cast<float>(f.bp * env);
      a.r[i] += static_cast<float>(f.bp * env * (0.8 + 0.2 * sinc(0.04 * t)));
    }
  }

  StruckParams bowl = singingBowl();
  StruckParams kal = kalimba();
  kal.gain = 0.2;
  // Pentatonic colours for the bell line.
  int penta[5] = {0, 2, 4, 7, 9};
  std::vector<int> pset;
  // A major pentatonic on the tonic. It has no semitone steps, so bell notes can ring over each
  // other and over any chord of the key without a sharp clash. It fits a major key.
  for (int p : penta) pset.push_back(mod12(s.key.tonic + p));
  int cur = 72;
  for (int bar = 0; bar < s.totalBars; ++bar) {
    const Section& sec = s.secOfBar(bar);
    double b0 = bar * 4.0;
    const Chord& c = s.chordAt(b0);
    if (bar % 4 == 0)
      renderStruck(s.out("bowl"), Note{s.time(b0), 6.0, double(Song::place(s.rootPc(c), 48)), 0.7, -0.2}, bowl);
    if (bar % 4 == 2 && sec.type != Sec::Intro)
      renderStruck(s.out("bowl"), Note{s.time(b0), 6.0, double(Song::place(s.rootPc(c), 48) + 7), 0.5, 0.25}, bowl);
    // a soft kalimba ostinato on quarter notes keeps a gentle pulse
    if (sec.type != Sec::Intro) {
      auto ct = s.pcs(c);
      int base = Song::place(ct[0], 60);
      // The third and fifth are placed upwards from the root, giving 60, 64, 67, 64 for C major
      // ninth. The remainder keeps the index valid for chords with fewer tones.
      int seq[4] = {base, Song::place(ct[1 % ct.size()], base), Song::place(ct[2 % ct.size()], base), Song::place(ct[1 % ct.size()], base)};
      for (int k = 0; k < 4; ++k)
        if (b0 + k < s.endBeat)
          renderStruck(s.out("bells"), Note{s.time(b0 + k), 0.9 * s.spb, double(seq[k]), k == 0 ? 0.42 : 0.3, k % 2 ? 0.35 : -0.35}, kal);
    }
    // sparse pentatonic bell melody
    if (Song::is(sec.type, {Sec::A, Sec::B})) {
      for (double p : {0.0, 1.5, 2.5}) {
        // The draw stands before the end test, so it is made even for a note that is then dropped.
        if (!s.rng.chance(p == 0.0 ? 0.7 : 0.35) || b0 + p >= s.endBeat) continue;
        int step = s.rng.irange(-2, 2);
        // A drawn zero becomes one step up, so a bell note does not repeat the one before. Two
        // steps span less than an octave, so a single fold is enough to return to the range 67 to
        // 84.
        cur = Song::stepIn(cur, step == 0 ? 1 : step, pset);
        if (cur > 84) cur -= 12;
        if (cur < 67) cur += 12;
        StruckParams gl = glockenspiel();
        gl.taus = {2.2, 0.6, 0.15};
        gl.gain = 0.14;
        renderStruck(s.out("bells"), Note{s.time(b0 + p), 2.0 * s.spb, double(cur), 0.55, s.rng.bipolar() * 0.5}, gl);
      }
    }
  }
  renderStruck(s.out("bowl"), Note{s.endTime(), 6.0, double(Song::place(s.key.tonic, 48)), 0.7, 0}, bowl);
}

// ---------------------------------------------------------------- chill downtempo
void styleChill(Song& s) {
  s.swing16 = 0.57;
  s.humanMs = 5;
  s.progs[Sec::A] = {{0, kAdd9, 4}, {9, kM7, 4}, {5, kMaj7, 4}, {7, kDom7, 4}};
  s.progs[Sec::B] = {{5, kMaj7, 4}, {2, kM7, 4}, {7, kSus47, 4}, {0, kAdd9, 4}};
  s.progs[Sec::Intro] = {{0, kAdd9, 4}, {5, kMaj7, 4}};
  Chord cad{7, kDom7, 4};
  // At 78 BPM and 100 s there are 31 bars: after A, B and A only one is left in the body, and the
  // Break appears only in a longer or faster track. It would use the chords of B.
  s.plan({{Sec::A, 8}, {Sec::B, 8}, {Sec::A, 8}, {Sec::Break, 4}}, 4, 2, 4.5, &cad);
  s.finalChord = {0, kAdd9, 4};
  s.mix = MixCfg{2.0, 1.1, 5000, 20, 0.75, 0.35, -2.0, 1.0, 1.2, 5.0, 0.1};

  s.setBus("keys", 0, 0.25, 0.08, 0.3, 100, 0, 0);
  s.setBus("bass", -1, 0.0, 0, 0, 30, 0, 0);
  s.setBus("drums", -2, 0.15, 0, 0, 40, 0, 0);
  s.setBus("lead", -0.5, 0.35, 0.25, 0, 200, 0, 0);
  s.setBus("pad", -6, 0.45, 0, 0.3, 150, 0, 0);

  EpParams ep{0.65, 1.1, 0.035, 0.25};
  Inst epI = [&](Stereo& b, const Note& nt) { renderEp(b, nt, ep); };
  PadParams pad;
  pad.triMix = 0.6;
  pad.cutoff = 1200;
  pad.attack = 2.0;
  pad.gain = 0.055;
  std::vector<int> kv;
  s.padBed(pad, {Sec::Intro, Sec::A, Sec::B, Sec::Break, Sec::Outro}, 64, false, 4, 0.4, 2.0);

  BassParams bp;
  bp.sawMix = 0.15;
  bp.cutoff = 280;
  bp.envAmt = 350;
  bp.gain = 0.42;
  const std::vector<std::vector<std::pair<double, double>>> compEp = {
      {{0, 1.4}, {1.5, 2.2}}, {{0, 2.7}, {2.75, 1.0}}, {{0, 0.9}, {1.75, 1.0}, {3.0, 0.9}}, {{0, 3.7}}};
  for (int bar = 0; bar < s.totalBars; ++bar) {
    const Section& sec = s.secOfBar(bar);
    double b0 = bar * 4.0;
    const Chord& c = s.chordAt(b0);
    bool drums = Song::is(sec.type, {Sec::A, Sec::B});
    s.comp("keys", bar, sec.type == Sec::Intro ? std::vector<std::pair<double, double>>{{0, 3.7}} : s.rng.pick(compEp), 62,
           kv, true, 4, 0.55, epI, 0.012);
    if (sec.type != Sec::Intro) {
      int r = Song::place(s.rootPc(c), 36);
      // The letters choose the pitch here, X for the root, x for the fifth and o for the octave,
      // and dots set the length. In even bars the root lasts 1.5 beats and the fifth 2.5.
      const char* bpat = sec.type == Sec::Break ? "X..............." : (bar % 2 ? "X.........x..o.." : "X.....x.........");
      s.steps(bar, bpat, [&](double pos, double len, char hit) {
        int m = hit == 'o' ? r + 12 : (hit == 'x' ? r + 7 : r);
        renderSynthBass(s.out("bass"), Note{s.time(b0 + pos), len * 0.9 * s.spb, double(m), hit == 'X' ? 0.85 : 0.65, 0}, bp);
      });
    }
    auto kick = [&](double t, double v) {
      KickParams kp{120, 50, 0.03, 0.28, 0.12, 0.62};
      renderKick(s.out("drums"), t, v, kp, s.rng);
    };
    auto snare = [&](double t, double v) { renderSnare(s.out("drums"), t, v, s.rng, 0.26, 0.35, 0.16, 0.05); };
    auto hat = [&](double t, double v) { renderHat(s.out("drums"), t, v, s.rng, 0.03, 0.08, 0.3); };
    auto shk = [&](double t, double v) { renderShaker(s.out("drums"), t, v, s.rng, 0.06, -0.4); };
    if (drums) {
      // The extra kicks close each group of four bars. The test uses the absolute bar, which lines
      // up with the sections because the intro has four bars and the others a multiple of four.
      s.pattern(bar, bar % 4 == 3 ? "X.....x...x..o.." : "X.....x...x.....", kick);
      s.pattern(bar, "....X.......X...", snare);
      s.pattern(bar, "x.o.x.o.x.o.x.oo", hat);
      s.pattern(bar, ".g.g.g.g.g.g.g.g", shk);
    } else if (sec.type != Sec::Intro) {
      s.pattern(bar, "x.o.x.o.x.o.x.o.", hat);
    } else {
      s.pattern(bar, ".g.g.g.g.g.g.g.g", shk);
    }
    if (Song::is(sec.type, {Sec::A, Sec::B}) && bar == sec.bar0) {
      MelodyCfg mc{69, 86, kMediumRhythms, 0.15, 0.62, 0.9};
      StruckParams mal = vibraphone();
      mal.gain = 0.2;
      mal.taus = {1.4, 0.4, 0.06};
      s.melody(sec, mc, sec.index % 2, [&](double beat, double len, int midi, double vel) {
        renderStruck(s.out("lead"), Note{s.time(beat), len * s.spb, double(midi), vel, 0.2}, mal);
      });
    }
  }
  s.holdFinal("keys", 62, kv, true, 4, 0.5, epI, 0.5);
  renderSynthBass(s.out("bass"), Note{s.endTime(), 2.5, double(Song::place(s.key.tonic, 36)), 0.7, 0}, bp);
}

// ---------------------------------------------------------------- indie pop
void styleIndiePop(Song& s) {
  s.humanMs = 5;
  s.progs[Sec::A] = {{0, kMaj, 4}, {7, kMaj, 4}, {9, kMin, 4}, {5, kAdd9, 4}};
  // The suspended chord and its resolution share one bar, so the five chords still make four bars.
  s.progs[Sec::B] = {{5, kAdd9, 4}, {0, kMaj, 4}, {7, kSus4, 2}, {7, kMaj, 2}, {9, kM7, 4}};
  s.progs[Sec::Break] = {{9, kM7, 4}, {5, kMaj7, 4}, {0, kAdd9, 4}, {7, kSus4, 4}};
  s.progs[Sec::Intro] = {{0, kAdd9, 4}, {5, kMaj7, 4}};
  Chord cad{7, kSus4, 4};
  s.plan({{Sec::A, 8}, {Sec::B, 8}, {Sec::A, 8}, {Sec::B, 8}, {Sec::Break, 4}, {Sec::B, 8}}, 4, 2, 4.0, &cad);
  s.finalChord = {0, kAdd9, 4};
  s.mix = MixCfg{1.5, 0.9, 6500, 12, 0.75, 0.28, -1.0, 0.5, 1.0, 4.5, 0.1};

  s.setBus("gtr", -1, 0.15, 0, 0.2, 120, 0, 0);
  s.setBus("arp", -4, 0.2, 0.25, 0.2, 200, 0, 0);
  s.setBus("bass", -2, 0, 0, 0, 35, 0, 0);
  s.setBus("drums", 0, 0.12, 0, 0, 40, 0, 0);
  s.setBus("lead", 0, 0.25, 0.2, 0, 250, 0, 0);
  s.setBus("pad", -8, 0.35, 0, 0.3, 180, 0, 0);

  PluckParams strum{1.6, 0.5, 0.15, 0.2, 0.55};
  PluckParams pick{1.8, 0.6, 0.12, 0.22, 0.6};
  PadParams pad;
  pad.cutoff = 1800;
  pad.attack = 1.0;
  pad.gain = 0.045;
  std::vector<int> gv, av;
  s.padBed(pad, {Sec::Intro, Sec::A, Sec::B, Sec::Break, Sec::Outro}, 64, false, 3, 0.2, 1.5);

  BassParams bp;
  bp.sawMix = 0.45;
  bp.cutoff = 600;
  bp.envAmt = 1400;
  bp.gain = 0.34;
  bp.decay = 0.25;
  Inst strumI = [&](Stereo& b, const Note& nt) { renderPluck(b, nt, strum, s.rng); };
  Inst pickI = [&](Stereo& b, const Note& nt) { renderPluck(b, nt, pick, s.rng); };
  for (int bar = 0; bar < s.totalBars; ++bar) {
    const Section& sec = s.secOfBar(bar);
    double b0 = bar * 4.0;
    const Chord& c = s.chordAt(b0);
    bool full = Song::is(sec.type, {Sec::A, Sec::B});
    // strummed chords: down on the beats, up on some offbeats
    if (sec.type != Sec::Intro) {
      const double hits[6] = {0, 1.0, 1.5, 2.5, 3.0, 3.5};
      for (int k = 0; k < 6; ++k) {
        double beat = b0 + hits[k];
        if (beat >= s.endBeat) break;
        // Section A leaves out the upstrokes at 1.5 and 3.5, so it sounds lighter than B. The test
        // comes before the voicing, which keeps skipped strokes out of the voice leading.
        if (sec.type == Sec::A && (k == 2 || k == 5)) continue;
        const Chord& ck = s.chordAt(beat);
        auto v = s.voicing(ck, 58, gv, false, 4);
        bool up = std::fmod(hits[k], 1.0) > 0.1;
        double t = s.time(beat);
        for (std::size_t j = 0; j < v.size(); ++j) {
          // An upstroke runs through the strings from high to low. The 11 ms between strings make
          // a strum rather than a block chord.
          std::size_t jj = up ? v.size() - 1 - j : j;
          strumI(s.out("gtr"), Note{t + 0.011 * j, 0.45 * s.spb, double(v[jj]), up ? 0.4 : 0.55, -0.45});
        }
      }
    }
    // picked arpeggio guitar on the right
    {
      auto v = s.voicing(c, 67, av, false, 4);
      // Odd entries are replaced by the tonic pedal or skipped in B, so what is heard of the chord
      // is 0, 1, 2, 3, rising on the beats.
      const int order[8] = {0, 2, 1, 3, 2, 1, 3, 2};
      for (int k = 0; k < 8; ++k) {
        double beat = b0 + k * 0.5;
        if (beat >= s.endBeat) break;
        if (sec.type == Sec::B && k % 2 == 1) continue;
        const Chord& ck = s.chordAt(beat);
        if (ck.root != c.root) v = s.voicing(ck, 67, av, false, 4);
        int m = v[static_cast<std::size_t>(order[k]) % v.size()];
        // ringing open-string pedal on the tonic between the chord tones
        if (k % 2 == 1) m = Song::place(s.key.tonic, 64);
        pickI(s.out("arp"), Note{s.time(beat), 0.9 * s.spb, double(m), k % 2 ? 0.45 : 0.55, 0.5});
      }
    }
    if (sec.type != Sec::Intro) {
      for (int k = 0; k < 8; ++k) {
        double beat = b0 + k * 0.5;
        if (beat >= s.endBeat) break;
        const Chord& ck = s.chordAt(beat);
        int rr = Song::place(s.rootPc(ck), 40);
        // In B the last eighth is the fifth, leading into the next bar. Otherwise the seventh
        // eighth jumps an octave up about 30% of the time, the one random draw in this line.
        int m = (k == 7 && sec.type == Sec::B) ? rr + 7 : (k == 6 && s.rng.chance(0.3) ? rr + 12 : rr);
        renderSynthBass(s.out("bass"), Note{s.time(beat), 0.42 * s.spb, double(m), k % 2 ? 0.6 : 0.8, 0}, bp);
      }
    }
    auto kick = [&](double t, double v) {
      KickParams kp{130, 52, 0.03, 0.28, 0.18, 0.7};
      renderKick(s.out("drums"), t, v, kp, s.rng);
    };
    auto snare = [&](double t, double v) { renderSnare(s.out("drums"), t, v, s.rng, 0.34, 0.4, 0.13); };
    auto hat = [&](double t, double v) { renderHat(s.out("drums"), t, v, s.rng, 0.035, 0.085, 0.3); };
    auto tamb = [&](double t, double v) { renderShaker(s.out("drums"), t, v, s.rng, 0.07, -0.4); };
    auto clap = [&](double t, double v) { renderClap(s.out("drums"), t, v, s.rng, 0.14); };
    if (full) {
      s.pattern(bar, "X.....x.X.......", kick);
      s.pattern(bar, "....X.......X..o", snare);
      s.pattern(bar, "x.x.x.x.x.x.x.x.", hat);
      if (sec.type == Sec::B) {
        s.pattern(bar, "..o...o...o...o.", tamb);
        s.pattern(bar, "....x.......x...", clap);
      }
    } else if (sec.type == Sec::Break) {
      s.pattern(bar, "X.......X.......", kick);
      s.pattern(bar, "o.o.o.o.o.o.o.o.", hat);
    } else if (sec.type == Sec::Outro) {
      s.pattern(bar, "X.......X.......", kick);
      s.pattern(bar, "x.x.x.x.x.x.x.x.", hat);
    }
    if (Song::is(sec.type, {Sec::A, Sec::B}) && bar == sec.bar0) {
      MelodyCfg mc{sec.type == Sec::B ? 71 : 66, sec.type == Sec::B ? 88 : 83, kSyncRhythms, 0.15, 0.7, 0.9};
      StruckParams gl = glockenspiel();
      gl.gain = 0.13;
      PluckParams lead{2.0, 0.55, 0.1, 0.26, 0.6};
      bool chorus = sec.type == Sec::B;
      // The variant is fixed at 0, so each return of A or B has the same tune and works as a hook.
      // In B a bell doubles it an octave higher; both use one start time and so sound as one.
      s.melody(sec, mc, 0, [&](double beat, double len, int midi, double vel) {
        double t = s.time(beat);
        renderPluck(s.out("lead"), Note{t, len * s.spb, double(midi), vel, 0.05}, lead, s.rng);
        if (chorus) renderStruck(s.out("lead"), Note{t, len * s.spb, double(midi + 12), vel * 0.8, -0.1}, gl);
      });
    }
  }
  s.holdFinal("gtr", 58, gv, false, 5, 0.55, strumI, 0.2);
  renderSynthBass(s.out("bass"), Note{s.endTime(), 2.0, double(Song::place(s.key.tonic, 40)), 0.7, 0}, bp);
}

// ---------------------------------------------------------------- EDM
void styleEdm(Song& s) {
  // Programmed timing: with 0, time takes no random draw and places each note exactly on the grid,
  // which keeps the kicks and the ducking tight.
  s.humanMs = 0;
  s.progs[Sec::A] = {{0, kMinAdd9, 4}, {8, kMaj7, 4}, {3, kAdd9, 4}, {10, kSus2, 4}};
  s.progs[Sec::B] = s.progs[Sec::A];
  s.progs[Sec::Break] = {{8, kMaj7, 8}, {10, kSus2, 8}};
  s.progs[Sec::Intro] = {{0, kMinAdd9, 8}, {8, kMaj7, 8}};
  // At 124 BPM 49 bars fit, 37 of them for the body. Build, drop and break take 32, a second drop
  // of 8 would not fit, and the outro grows from 4 to 9.
  s.plan({{Sec::A, 8}, {Sec::B, 16}, {Sec::Break, 8}, {Sec::B, 8}}, 8, 4, 3.5);
  s.finalChord = {0, kMinAdd9, 4};
  s.mix = MixCfg{1.6, 1.0, 6500, 10, 0.75, 0.3, -1.5, 0.0, 1.0, 4.0, 0.11};

  s.setBus("kick", 0, 0, 0, 0, 30, 0, 0);
  s.setBus("drums", -5, 0.1, 0, 0, 200, 0, 0);
  // Bass, chords, lead and arpeggio give way to the kick by different depths, the bass most
  // because it shares the low range. The kick has a bus of its own, as it must not duck itself.
  s.setBus("bass", -2, 0, 0, 0, 35, 0, 0.8);
  s.setBus("chords", -2, 0.3, 0, 0.2, 180, 4200, 0.7);
  s.setBus("lead", -2, 0.25, 0.3, 0, 250, 0, 0.3);
  s.setBus("arp", -6, 0.2, 0.3, 0, 300, 0, 0.5);
  s.setBus("fx", -10, 0.3, 0, 0, 300, 0, 0);

  PadParams sup;
  sup.attack = 0.03;
  sup.release = 0.25;
  sup.cutoff = 2600;
  sup.detuneCents = 14;
  sup.lfoDepth = 0.1;
  sup.gain = 0.06;
  // Copied after the shared values are set, so both sounds keep the same detune and gain; a later
  // change to sup would not reach soft.
  PadParams soft = sup;
  soft.attack = 1.5;
  soft.release = 1.5;
  soft.cutoff = 900;
  Inst supI = [&](Stereo& b, const Note& nt) { renderPad(b, nt, sup); };
  Inst softI = [&](Stereo& b, const Note& nt) { renderPad(b, nt, soft); };
  std::vector<int> cv;
  s.hold("chords", {Sec::Intro, Sec::Break, Sec::Outro}, 62, cv, false, 4, 0.8, softI, 0.3);
  s.holdFinal("chords", 62, cv, false, 4, 0.8, softI, 1.5);

  BassParams bp;
  bp.sawMix = 0.55;
  bp.cutoff = 450;
  bp.envAmt = 1800;
  bp.envTau = 0.06;
  bp.gain = 0.36;
  SynthParams pluck{350, 3800, 0.09, 1.0, 0.22, 0.002, 0.06, 9, 0.13};
  SynthParams arp{500, 2500, 0.05, 1.1, 0.12, 0.002, 0.04, 6, 0.09};

  auto kick = [&](double t, double v) {
    KickParams kp{160, 47, 0.032, 0.3, 0.25, 0.95};
    renderKick(s.out("kick"), t, v, kp, s.rng);
    // Each kick is also noted for the ducking in mixdown. Rendering a kick without this line would
    // leave the other buses at full level under it.
    s.kickTimes.push_back(t);
  };
  auto clap = [&](double t, double v) { renderClap(s.out("drums"), t, v, s.rng, 0.22); };
  auto hat = [&](double t, double v) { renderHat(s.out("drums"), t, v, s.rng, 0.03, 0.09, 0.25); };
  auto ohat = [&](double t, double v) { renderHat(s.out("drums"), t, v, s.rng, 0.14, 0.07, -0.2, 8000); };
  std::vector<int> av;
  for (int bar = 0; bar < s.totalBars; ++bar) {
    const Section& sec = s.secOfBar(bar);
    double b0 = bar * 4.0;
    const Chord& c = s.chordAt(b0);
    int rel = bar - sec.bar0;
    bool drop = sec.type == Sec::B;
    bool build = sec.type == Sec::A;
    // kick: four on the floor, paused in the break and for the last bar of the build
    bool kickOn = sec.type == Sec::Intro ? rel >= 4 : (sec.type == Sec::Break ? false : !(build && rel == sec.bars - 1));
    if (kickOn) s.pattern(bar, "X...X...X...X...", kick, false);
    if (sec.type == Sec::Break) {
      s.kickTimes.push_back(s.time(b0, false));  // keep a gentle breathing in the break
    }
    if (drop || build || (sec.type == Sec::Outro)) s.pattern(bar, "..x...x...x...x.", hat, false);
    if (drop) {
      s.pattern(bar, "....X.......X...", clap, false);
      s.pattern(bar, "g.o.g.o.g.o.g.o.", [&](double t, double v) { renderHat(s.out("drums"), t, v * 0.6, s.rng, 0.02, 0.07, 0.35); }, false);
      s.pattern(bar, "..x...x...x...x.", ohat, false);
    }
    // The claps double from eighths to sixteenths over the last two bars, raising the tension
    // before the drop.
    if (build && rel >= sec.bars - 2) s.pattern(bar, rel == sec.bars - 1 ? "xxxxxxxxxxxxxxxx" : "x.x.x.x.x.x.x.x.", clap, false);
    // bass: off-beat eighths with the root, octave pops in the drop
    if (drop || build) {
      for (int k = 0; k < 4; ++k) {
        double beat = b0 + k + 0.5;
        if (beat >= s.endBeat) break;
        int r = Song::place(s.rootPc(s.chordAt(beat)), 33);
        renderSynthBass(s.out("bass"), Note{s.time(beat, false), 0.42 * s.spb, double(drop && k == 3 ? r + 12 : r), 0.85, 0}, bp);
      }
      if (drop)
        renderSynthBass(s.out("bass"), Note{s.time(b0, false), 0.3 * s.spb, double(Song::place(s.rootPc(c), 33)), 0.6, 0}, bp);
    }
    // chords: rhythmic supersaw in the drop
    if (drop || build) {
      // The pattern splits the bar into 3, 3, 4, 3 and 3 sixteenths. Each note becomes a call to
      // comp with one hit, so the voice leading in cv runs on through all of them.
      s.steps(bar, drop ? "x..x..x...x..x.." : "x.......x.......", [&](double pos, double len, char) {
        s.comp("chords", bar, {{pos, len * 0.85}}, 64, cv, false, 4, drop ? 0.8 : 0.6, supI, 0.0, 0.7);
      });
    }
    // arpeggio (16ths) through the build and the break
    if (build || sec.type == Sec::Break || (sec.type == Sec::Intro && rel >= 4)) {
      auto v = s.voicing(c, 72, av, false, 4);
      const int order[8] = {0, 1, 2, 3, 2, 1, 2, 3};
      for (int k = 0; k < 16; ++k) {
        double beat = b0 + k * 0.25;
        if (beat >= s.endBeat) break;
        // In the break the second half of the bar repeats the figure an octave higher.
        int m = v[static_cast<std::size_t>(order[k % 8]) % v.size()] + (k >= 8 && sec.type == Sec::Break ? 12 : 0);
        renderSynth(s.out("arp"), Note{s.time(beat, false), 0.2 * s.spb, double(m), k % 4 == 0 ? 0.8 : 0.55, 0}, arp);
      }
    }
    // Starts two bars before the end of the build and lasts two bars, so it peaks as the drop
    // begins.
    if (build && rel == sec.bars - 2) renderSwell(s.out("fx"), s.time(b0, false), 2 * s.barSec, 0.5, s.rng);
    if ((drop || sec.type == Sec::Break) && bar == sec.bar0) {
      // Dots do not prolong a note in these strings, so most notes are a sixteenth long. The limit
      // of 1.5 beats below concerns the stretched cadence notes.
      MelodyCfg mc{69, 86, {"x..x..x.x.x.....", "x.x..x..x..x.x..", "..x..x..x...x...", "x..x..x...x.x.x."}, 0.2, 0.8, 0.85};
      s.melody(sec, mc, 0, [&](double beat, double len, int midi, double vel) {
        renderSynth(s.out("lead"), Note{s.time(beat, false), std::min(len, 1.5) * s.spb, double(midi), vel, 0}, pluck);
      });
    }
  }
  // Rendered directly and not through the lambda, so it adds no kick time and the final chord is
  // not pushed down.
  renderKick(s.out("kick"), s.endTime(), 0.8, KickParams{160, 47, 0.032, 0.35, 0.25, 0.95}, s.rng);
}

// ---------------------------------------------------------------- deep house
void styleDeepHouse(Song& s) {
  s.swing16 = 0.54;
  s.humanMs = 2;
  s.progs[Sec::A] = {{0, kM9, 8}, {5, kM9, 8}};
  s.progs[Sec::B] = {{8, kMaj7, 4}, {5, kM9, 4}, {0, kM9, 4}, {7, kDom7b9, 4}};
  s.progs[Sec::Break] = {{8, kMaj9, 8}, {5, kM9, 8}};
  s.progs[Sec::Intro] = {{0, kM9, 8}, {5, kM9, 8}};
  // At 118 BPM the body has 35 bars: A, B, Break and A take 28, the closing B does not fit, and
  // the outro becomes 11 bars.
  s.plan({{Sec::A, 8}, {Sec::B, 8}, {Sec::Break, 4}, {Sec::A, 8}, {Sec::B, 8}}, 8, 4, 3.5);
  s.finalChord = {0, kM9, 4};
  s.mix = MixCfg{2.2, 1.2, 4800, 20, 0.75, 0.38, -2.0, 0.5, 1.0, 4.5, 0.12};

  s.setBus("kick", 0, 0, 0, 0, 30, 0, 0);
  s.setBus("drums", -5, 0.15, 0, 0, 150, 0, 0);
  s.setBus("bass", -2, 0, 0, 0, 30, 0, 0.55);
  s.setBus("stabs", -4, 0.3, 0.35, 0.2, 200, 0, 0.4);
  s.setBus("pad", -6, 0.45, 0, 0.35, 150, 0, 0.45);
  s.setBus("vox", -5, 0.5, 0.2, 0.2, 200, 0, 0.2);

  PadParams pad;
  pad.triMix = 0.4;
  pad.cutoff = 1100;
  pad.attack = 1.5;
  pad.gain = 0.055;
  std::vector<int> sv;
  s.padBed(pad, {Sec::Intro, Sec::A, Sec::B, Sec::Break, Sec::Outro}, 62, true, 4, 0.3, 1.5);

  BassParams bp;
  bp.sawMix = 0.2;
  bp.cutoff = 320;
  bp.envAmt = 600;
  bp.gain = 0.44;
  SynthParams stab{700, 1600, 0.08, 0.9, 0.28, 0.003, 0.06, 7, 0.11};
  EpParams ep{0.8, 0.8, 0.04, 0.2};
  auto kick = [&](double t, double v) {
    KickParams kp{130, 45, 0.035, 0.32, 0.15, 0.92};
    renderKick(s.out("kick"), t, v, kp, s.rng);
    s.kickTimes.push_back(t);
  };
  auto clap = [&](double t, double v) { renderClap(s.out("drums"), t, v, s.rng, 0.16); };
  auto ohat = [&](double t, double v) { renderHat(s.out("drums"), t, v, s.rng, 0.09, 0.09, 0.2, 6500); };
  auto chat = [&](double t, double v) { renderHat(s.out("drums"), t, v, s.rng, 0.02, 0.06, -0.3); };
  auto shk = [&](double t, double v) { renderShaker(s.out("drums"), t, v, s.rng, 0.05, 0.4); };
  for (int bar = 0; bar < s.totalBars; ++bar) {
    const Section& sec = s.secOfBar(bar);
    double b0 = bar * 4.0;
    const Chord& c = s.chordAt(b0);
    int rel = bar - sec.bar0;
    bool groove = Song::is(sec.type, {Sec::A, Sec::B});
    bool kickOn = groove || (sec.type == Sec::Intro && rel >= 2) || sec.type == Sec::Outro;
    if (kickOn) s.pattern(bar, "X...X...X...X...", kick, false);
    if (groove || (sec.type == Sec::Intro && rel >= 4)) s.pattern(bar, "..x...x...x...x.", ohat);
    if (groove) {
      s.pattern(bar, "....x.......x...", clap);
      s.pattern(bar, "g.gog.gog.gog.go", chat);
    }
    if (sec.type != Sec::Intro || rel >= 4) s.pattern(bar, "o.g.o.g.o.g.o.gg", shk);
    if (groove || sec.type == Sec::Outro) {
      int r = Song::place(s.rootPc(c), 31);
      s.steps(bar, bar % 2 ? "x..x..x...x..o.." : "x.....x..x..x...", [&](double pos, double, char hit) {
        // The length passed by steps is ignored here; a fixed 0.55 beats keeps the bass short and
        // leaves gaps for the kick.
        renderSynthBass(s.out("bass"), Note{s.time(b0 + pos), 0.55 * s.spb, double(hit == 'o' ? r + 12 : r), 0.8, 0}, bp);
      });
    }
    if (groove) {
      // Changing the sound of the stabs sets B apart from A while the rhythm stays the same.
      Inst st = sec.type == Sec::B ? Inst([&](Stereo& b, const Note& nt) { renderEp(b, nt, ep); })
                                   : Inst([&](Stereo& b, const Note& nt) { renderSynth(b, nt, stab); });
      // The hits avoid the beats, where the kick is. The one at 0.75 is also moved by swing16, to
      // 0.77.
      const std::vector<std::pair<double, double>> hits = bar % 2 ? std::vector<std::pair<double, double>>{{0.75, 0.4}, {2.5, 0.4}}
                                                                  : std::vector<std::pair<double, double>>{{0.75, 0.4}, {1.75, 0.3}, {3.5, 0.4}};
      s.comp("stabs", bar, hits, 63, sv, true, 4, 0.7, st, 0.0, 0.5);
    }
    if (Song::is(sec.type, {Sec::B, Sec::Break}) && bar == sec.bar0) {
      MelodyCfg mc{65, 79, kSparseRhythms, 0.12, 0.65, 1.0};
      s.melody(sec, mc, 0, [&](double beat, double len, int midi, double vel) {
        // A voice needs time to open, so short notes are stretched to at least one beat and may
        // overlap the next.
        renderChoir(s.out("vox"), Note{s.time(beat), std::max(1.0, len) * s.spb, double(midi), vel, 0}, 0.1, 0.25, 0.6);
      });
    }
    if (sec.type == Sec::Break && rel == sec.bars - 1) renderSwell(s.out("drums"), s.time(b0, false), s.barSec, 0.25, s.rng, 500, 4000);
  }
  renderKick(s.out("kick"), s.endTime(), 0.8, KickParams{130, 45, 0.035, 0.35, 0.15, 0.9}, s.rng);
  renderSynthBass(s.out("bass"), Note{s.endTime(), 1.5, double(Song::place(s.key.tonic, 31)), 0.7, 0}, bp);
}

// ---------------------------------------------------------------- R&B
void styleRnb(Song& s) {
  s.swing16 = 0.6;
  s.humanMs = 4;
  s.progs[Sec::A] = {{0, kM9, 4}, {8, kMaj9, 4}, {5, kM9, 4}, {7, kDom7b9, 4}};
  s.progs[Sec::B] = {{8, kMaj7, 4}, {10, kSixNine, 4}, {7, kDom7, 4}, {0, kM9, 4}};
  s.progs[Sec::Intro] = {{0, kM9, 4}, {8, kMaj9, 4}};
  Chord cad{7, kDom7b9, 4};
  // Here the body of 29 bars holds all four sections, 28 bars, and the last B of four bars gets
  // the short form of a phrase.
  s.plan({{Sec::A, 8}, {Sec::B, 8}, {Sec::A, 8}, {Sec::B, 4}}, 4, 2, 4.0, &cad);
  s.finalChord = {0, kM9, 4};
  s.mix = MixCfg{1.9, 1.0, 5200, 18, 0.75, 0.3, -1.5, 1.0, 1.0, 5.0, 0.1};

  s.setBus("keys", 0, 0.22, 0, 0.4, 110, 0, 0);
  s.setBus("bass", 0, 0, 0, 0, 28, 0, 0);
  s.setBus("drums", -1, 0.12, 0, 0, 40, 0, 0);
  s.setBus("lead", 0, 0.35, 0.25, 0.15, 200, 0, 0);
  s.setBus("vox", -7, 0.5, 0, 0.3, 200, 0, 0);

  EpParams ep{0.85, 1.1, 0.045, 0.25};
  Inst epI = [&](Stereo& b, const Note& nt) { renderEp(b, nt, ep); };
  Inst choirI = [&](Stereo& b, const Note& nt) { renderChoir(b, nt, 0.05, 1.0, 1.5); };
  std::vector<int> kv, vv;
  s.hold("vox", {Sec::B}, 64, vv, true, 3, 0.7, choirI, 0.3);
  BassParams bp;
  bp.sawMix = 0.08;
  bp.cutoff = 220;
  bp.envAmt = 250;
  bp.drive = 1.8;
  bp.gain = 0.46;
  const std::vector<std::vector<std::pair<double, double>>> compEp = {
      {{0, 1.6}, {1.75, 2.0}}, {{0, 3.5}, {3.75, 0.25}}, {{0, 0.7}, {0.75, 1.0}, {2.5, 1.4}}, {{0, 2.4}, {2.75, 1.2}}};
  for (int bar = 0; bar < s.totalBars; ++bar) {
    const Section& sec = s.secOfBar(bar);
    double b0 = bar * 4.0;
    const Chord& c = s.chordAt(b0);
    bool groove = Song::is(sec.type, {Sec::A, Sec::B});
    s.comp("keys", bar, sec.type == Sec::Intro ? std::vector<std::pair<double, double>>{{0, 3.8}} : s.rng.pick(compEp), 61,
           kv, true, 4, 0.58, epI, 0.01);
    if (sec.type != Sec::Intro) {
      int r = Song::place(s.rootPc(c), 30);
      s.steps(bar, bar % 2 ? "X.....x.x......." : "X.........x...o.", [&](double pos, double len, char hit) {
        // The o note, half a beat before the bar line, lies a whole tone below the next root and
        // slides into it. In C sharp minor moving to A the next root is 33, so 31 is played.
        int m = hit == 'o' ? Song::place(s.rootPc(s.chordAt(b0 + 4)), 30) - 2 : r;
        renderSynthBass(s.out("bass"), Note{s.time(b0 + pos), len * 0.9 * s.spb, double(m), 0.85, 0}, bp);
      });
    }
    auto kick = [&](double t, double v) {
      KickParams kp{115, 44, 0.04, 0.38, 0.12, 0.8};
      renderKick(s.out("drums"), t, v, kp, s.rng);
    };
    auto snare = [&](double t, double v) {
      renderSnare(s.out("drums"), t, v, s.rng, 0.22, 0.45, 0.12);
      // The clap comes 4 ms after the snare and thickens it; the delay is too short to be heard as
      // a second hit.
      renderClap(s.out("drums"), t + 0.004, v, s.rng, 0.1);
    };
    auto hat = [&](double t, double v) { renderHat(s.out("drums"), t, v, s.rng, 0.025, 0.075, 0.3); };
    auto rim = [&](double t, double v) { renderRim(s.out("drums"), t, v, s.rng, 0.1, -0.25); };
    if (groove) {
      s.pattern(bar, bar % 2 ? "X..x....X......." : "X.......X..x....", kick);
      s.pattern(bar, "....X.......X...", snare);
      s.pattern(bar, bar % 4 == 3 ? "x.ogx.oxx.ogxoxo" : "x.ogx.ogx.ogx.og", hat);
      s.pattern(bar, "..........g....g", rim);
    } else if (sec.type == Sec::Outro) {
      s.pattern(bar, "x.o.x.o.x.o.x.o.", hat);
      s.pattern(bar, "X.........X.....", kick);
    }
    if (groove && bar == sec.bar0) {
      MelodyCfg mc{63, 79, kSyncRhythms, 0.12, 0.66, 0.95};
      s.melody(sec, mc, 0, [&](double beat, double len, int midi, double vel) {
        renderFlute(s.out("lead"), Note{s.time(beat), len * s.spb, double(midi), vel, 0.05}, s.rng, 0.17);
      });
    }
  }
  s.holdFinal("keys", 61, kv, true, 4, 0.5, epI, 0.5);
  renderSynthBass(s.out("bass"), Note{s.endTime(), 2.5, double(Song::place(s.key.tonic, 30)), 0.7, 0}, bp);
}

// ---------------------------------------------------------------- dream pop (long)
void styleDreamPop(Song& s) {
  s.humanMs = 5;
  s.progs[Sec::A] = {{0, kMaj, 4}, {7, kMaj, 4}, {9, kMin, 4}, {5, kAdd9, 4}};
  s.progs[Sec::B] = {{5, kMaj7, 4}, {7, kMaj, 4}, {9, kM7, 4}, {0, kAdd9, 4}};
  s.progs[Sec::Break] = {{2, kM7, 4}, {5, kMaj7, 4}, {0, kAdd9, 4}, {7, kSus4, 4}};
  s.progs[Sec::Intro] = {{0, kAdd9, 8}, {5, kMaj9, 8}};
  Chord cad{7, kSus4, 4};
  // The list is played more than once if there is room. At 100 BPM and 374 s the body has 137
  // bars; one pass takes 112, another A of 16 fits, and the remaining 9 bars extend the outro to
  // 17.
  s.plan({{Sec::A, 16}, {Sec::B, 16}, {Sec::Break, 8}, {Sec::A, 16}, {Sec::B, 16}, {Sec::Break, 16}, {Sec::B, 16},
          {Sec::A, 8}},
         8, 8, 5.0, &cad);
  s.finalChord = {0, kAdd9, 4};
  s.mix = MixCfg{2.8, 1.4, 5000, 25, 0.75, 0.42, -1.5, 0.5, 2.0, 6.0, 0.1};

  s.setBus("gtr", -2, 0.35, 0.35, 0.45, 150, 0, 0);
  s.setBus("pad", -3, 0.5, 0, 0.4, 120, 0, 0);
  s.setBus("vox", -5, 0.55, 0.15, 0.3, 200, 0, 0);
  s.setBus("bass", -3, 0.03, 0, 0, 35, 0, 0);
  s.setBus("drums", -3, 0.25, 0, 0, 40, 0, 0);
  s.setBus("lead", 0, 0.4, 0.3, 0.2, 220, 0, 0);

  PadParams pad;
  pad.cutoff = 1700;
  pad.attack = 2.0;
  pad.release = 2.5;
  pad.detuneCents = 12;
  pad.width = 1.0;
  pad.gain = 0.055;
  std::vector<int> gv, vv;
  s.padBed(pad, {Sec::Intro, Sec::A, Sec::B, Sec::Break, Sec::Outro}, 64, false, 4, 0.5, 2.5);
  Inst choirI = [&](Stereo& b, const Note& nt) { renderChoir(b, nt, 0.06, 1.2, 2.0); };
  s.hold("vox", {Sec::B}, 66, vv, false, 3, 0.75, choirI, 0.3);

  PluckParams shimmer{2.8, 0.55, 0.13, 0.2, 0.6};
  Inst gI = [&](Stereo& b, const Note& nt) { renderPluck(b, nt, shimmer, s.rng); };
  BassParams bp;
  bp.sawMix = 0.35;
  bp.cutoff = 450;
  bp.envAmt = 700;
  bp.gain = 0.36;
  for (int bar = 0; bar < s.totalBars; ++bar) {
    const Section& sec = s.secOfBar(bar);
    double b0 = bar * 4.0;
    const Chord& c = s.chordAt(b0);
    int rel = bar - sec.bar0;
    // chorus-drenched guitar arpeggio on eighths
    {
      auto v = s.voicing(c, 66, gv, false, 4);
      std::vector<int> notes = v;
      // Adds the lowest note an octave higher so the figure has a top to turn at. A triad gives
      // four notes in all, and index 4 then wraps to the lowest.
      notes.push_back(v.front() + 12);
      const int up[8] = {0, 1, 2, 3, 4, 3, 2, 1};
      for (int k = 0; k < 8; ++k) {
        double beat = b0 + k * 0.5;
        if (beat >= s.endBeat) break;
        if (sec.type == Sec::Intro && rel < 4 && k % 2) continue;
        int m = notes[static_cast<std::size_t>(up[k]) % notes.size()];
        gI(s.out("gtr"), Note{s.time(beat), 1.2 * s.spb, double(m), k == 0 ? 0.6 : 0.48, k % 2 ? 0.45 : -0.45});
      }
    }
    // A and B have the full beat. The second Break brings the drums back after eight bars, so its
    // length of 16 builds up towards the B that follows.
    bool drums = Song::is(sec.type, {Sec::A, Sec::B}) || (sec.type == Sec::Break && sec.index % 2 == 1 && rel >= 8);
    if (sec.type != Sec::Intro || rel >= 4) {
      bool drive = sec.type == Sec::B;
      for (int k = 0; k < 8; ++k) {
        double beat = b0 + k * 0.5;
        if (beat >= s.endBeat) break;
        // Outside B the bass plays quarters of about double length instead of eighths, which makes
        // B feel faster at the same tempo.
        if (!drive && k % 2) continue;
        int rr = Song::place(s.rootPc(s.chordAt(beat)), 33);
        renderSynthBass(s.out("bass"), Note{s.time(beat), (drive ? 0.45 : 0.9) * s.spb, double(rr), k % 2 ? 0.6 : 0.8, 0}, bp);
      }
    }
    auto kick = [&](double t, double v) {
      KickParams kp{120, 50, 0.03, 0.3, 0.12, 0.7};
      renderKick(s.out("drums"), t, v, kp, s.rng);
    };
    auto snare = [&](double t, double v) { renderSnare(s.out("drums"), t, v, s.rng, 0.24, 0.35, 0.2); };
    auto hat = [&](double t, double v) { renderHat(s.out("drums"), t, v, s.rng, 0.04, 0.07, 0.3); };
    auto tamb = [&](double t, double v) { renderShaker(s.out("drums"), t, v, s.rng, 0.06, -0.4); };
    if (drums) {
      s.pattern(bar, sec.type == Sec::B ? "X.......X.x....." : "X.......X.......", kick);
      s.pattern(bar, "....X.......X...", snare);
      s.pattern(bar, "x.o.x.o.x.o.x.o.", hat);
      if (sec.type == Sec::B) s.pattern(bar, "..o...o...o...o.", tamb);
    } else if (sec.type == Sec::Outro && rel < sec.bars - 2) {
      s.pattern(bar, "X.......X.......", kick);
      s.pattern(bar, "o...o...o...o...", hat);
    } else if (sec.type == Sec::Break || (sec.type == Sec::Intro && rel >= 4)) {
      s.pattern(bar, "g.g.g.g.g.g.g.g.", tamb);
    }
    if (Song::is(sec.type, {Sec::A, Sec::B, Sec::Break}) && bar == sec.bar0) {
      // Three variants in turn: the fourth A has index 3 and returns to the tune of the first.
      int variant = sec.index % 3;
      if (sec.type == Sec::Break) {
        MelodyCfg mc{64, 81, kSparseRhythms, 0.2, 0.6, 1.0};
        PluckParams lead{3.0, 0.5, 0.12, 0.26, 0.6};
        s.melody(sec, mc, variant, [&](double beat, double len, int midi, double vel) {
          renderPluck(s.out("lead"), Note{s.time(beat), len * s.spb, double(midi), vel, 0.1}, lead, s.rng);
        });
      } else {
        MelodyCfg mc{sec.type == Sec::B ? 68 : 64, sec.type == Sec::B ? 85 : 81, kMediumRhythms, 0.15, 0.64, 0.95};
        bool chorus = sec.type == Sec::B;
        StruckParams gl = glockenspiel();
        gl.gain = 0.1;
        s.melody(sec, mc, variant, [&](double beat, double len, int midi, double vel) {
          double t = s.time(beat);
          renderFlute(s.out("lead"), Note{t, len * s.spb, double(midi), vel, 0.0}, s.rng, 0.15);
          if (chorus) renderStruck(s.out("lead"), Note{t, len * s.spb, double(midi + 12), vel * 0.7, 0.2}, gl);
        });
      }
    }
    if (sec.type == Sec::Break && rel == sec.bars - 2)
      renderSwell(s.out("drums"), s.time(b0, false), 2 * s.barSec, 0.18, s.rng, 300, 3500);
  }
  renderSynthBass(s.out("bass"), Note{s.endTime(), 3.0, double(Song::place(s.key.tonic, 33)), 0.7, 0}, bp);
  s.holdFinal("gtr", 66, gv, false, 4, 0.5, gI, 0.5);
}

}  // namespace

// Picks the style by genre id and throws on an unknown one before anything is mixed. For "indie"
// the length test has to come before the plain match, or long tracks would never reach dream pop.
// Text is appended to report when it is given; null turns reporting off.
Stereo composeTrack(const TrackSpec& spec, std::uint64_t seed, std::string* report) {
  Song s(spec, seed);
  if (spec.genre == "jazz-swing") styleJazz(s);
  else if (spec.genre == "lounge") styleLounge(s, spec.bpm < 75);
  else if (spec.genre == "bossa-nova") styleBossa(s);
  else if (spec.genre == "ambient") styleAmbient(s);
  else if (spec.genre == "chill") styleChill(s);
  else if (spec.genre == "edm") styleEdm(s);
  else if (spec.genre == "deep-house") styleDeepHouse(s);
  else if (spec.genre == "rnb") styleRnb(s);
  else if (spec.genre == "indie" && spec.seconds > 200) styleDreamPop(s);
  else if (spec.genre == "indie") styleIndiePop(s);
  else throw std::runtime_error("no style for genre " + spec.genre);
  // Energy: livelier tracks get a brighter top and more present drums, calm
  // ones a darker top and a longer room.
  const double e = (spec.energy - 40) / 40.0;
  s.mix.highShelfDb += 1.2 * e;
  s.mix.rt60 *= 1.0 - 0.2 * e;
  for (auto& [name, b] : s.buses)
    if (name == "drums" || name == "kick" || name == "perc") b.level += 1.5 * e;
  if (report) {
    char line[160];
    std::snprintf(line, sizeof line, "  form: %d bars at %d bpm, key %s, %zu sections\n", s.totalBars, spec.bpm,
                  keyText(s.key).c_str(), s.sections.size());
    *report += line;
  }
  return s.mixdown(report);
}

}  // namespace tg
