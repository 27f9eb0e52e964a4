// Small, deterministic DSP toolkit for the demo catalog generator.
// Everything runs offline at 48 kHz in double precision; buffers are float.
#pragma once

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace tg {

// Sample-level building blocks for offline rendering: unit conversions, a seeded random generator,
// oscillators, filters, a stereo buffer and the effects that work on it. Oscillators and filters
// keep their state in plain members; set() fixes the coefficients and a tick moves one sample on,
// so an object serves one signal and is ticked once per sample. Reverb and pingPong() add a wet
// signal to their output buffer, while chorus() rewrites its buffer in place. Randomness comes
// from Rng, so the same seed and the same order of draws give the same sound.
constexpr double kSr = 48000.0;
constexpr double kPi = 3.14159265358979323846;
constexpr double kTwoPi = 2.0 * kPi;

inline double mtof(double midi) { return 440.0 * std::pow(2.0, (midi - 69.0) / 12.0); }
inline double dbToGain(double db) { return std::pow(10.0, db / 20.0); }
// The floor keeps log10 away from zero: silence gives -240 dB instead of minus infinity.
inline double gainToDb(double g) { return 20.0 * std::log10(std::max(g, 1e-12)); }
inline double clamp01(double v) { return std::clamp(v, 0.0, 1.0); }
// Negative times collapse to sample 0, so the cast to an unsigned type cannot wrap.
inline std::size_t toSamples(double seconds) {
  return seconds <= 0.0 ? 0 : static_cast<std::size_t>(std::llround(seconds * kSr));
}

// splitmix64: tiny, fast, identical on every platform (no std:: distributions,
// whose output is implementation-defined).
class Rng {
 public:
  explicit Rng(std::uint64_t seed) : s_(seed ^ 0x9E3779B97F4A7C15ull) {}
  std::uint64_t next() {
    std::uint64_t z = (s_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
  }
  // The top 53 bits are what a double holds exactly; scaled by 2^-53 they give [0, 1), and 1.0
  // itself is not reached.
  double uni() { return static_cast<double>(next() >> 11) * (1.0 / 9007199254740992.0); }
  double range(double a, double b) { return a + (b - a) * uni(); }
  // Needs b >= a, since b == a - 1 would make the modulus zero. irange(3, 5) takes next() % 3,
  // which is 0..2, and returns 3..5.
  int irange(int a, int b) {  // inclusive
    return a + static_cast<int>(next() % static_cast<std::uint64_t>(b - a + 1));
  }
  bool chance(double p) { return uni() < p; }
  double bipolar() { return 2.0 * uni() - 1.0; }
  template <class T>
  const T& pick(const std::vector<T>& v) {
    // v must not be empty, because its size is the modulus.
    return v[static_cast<std::size_t>(next() % v.size())];
  }
  // Draws from the parent, so a fork moves the parent on and the order of forks matters. Two forks
  // with the same salt still get different seeds.
  Rng fork(std::uint64_t salt) { return Rng(next() ^ (salt * 0xD1B54A32D192ED03ull)); }

 private:
  std::uint64_t s_;
};

// Sine by table lookup with linear interpolation (error < 1e-7).
class SineTable {
 public:
  static constexpr int kSize = 8192;
  SineTable() {
    // The extra entry at kSize lets index 8191 interpolate towards a right-hand neighbour without
    // a wrap test.
    for (int i = 0; i <= kSize; ++i) t_[static_cast<std::size_t>(i)] = std::sin(kTwoPi * i / kSize);
  }
  // phase in cycles (any real value)
  double operator()(double phase) const {
    double p = phase - std::floor(phase);
    double x = p * kSize;
    auto i = static_cast<std::size_t>(x);
    double f = x - static_cast<double>(i);
    return t_[i] + (t_[i + 1] - t_[i]) * f;
  }

 private:
  std::array<double, kSize + 1> t_{};
};
// The table is built on the first call and shared by all later ones.
inline const SineTable& sinTab() {
  static const SineTable tab;
  return tab;
}
// Not sin(x)/x: a plain sine whose argument is in cycles, so sinc(0.25) is 1.
inline double sinc(double phaseCycles) { return sinTab()(phaseCycles); }

// Recursive complex oscillator: a steady sine for the price of four multiplies.
struct Phasor {
  double re = 0.0, im = 0.0, wr = 1.0, wi = 0.0;
  int count = 0;
  void set(double freq, double phase0 = 0.0) {
    double w = kTwoPi * freq / kSr;
    wr = std::cos(w);
    wi = std::sin(w);
    re = std::cos(kTwoPi * phase0);
    im = std::sin(kTwoPi * phase0);
    count = 0;
  }
  double tick() {
    // Read before rotating, so the first sample has exactly the start phase.
    double out = im;
    double nr = re * wr - im * wi;
    double ni = re * wi + im * wr;
    re = nr;
    im = ni;
    // Rounding lets the radius drift away from 1 and with it the loudness, so the point is pulled
    // back to the unit circle every 512 samples.
    if (++count == 512) {
      count = 0;
      double m = 1.0 / std::sqrt(re * re + im * im);
      re *= m;
      im *= m;
    }
    return out;
  }
};

// Correction that rounds off a step at the phase wrap; it is non-zero only within one sample step
// dt of it. At t = 0 it returns -1, so Saw yields 2 * 0 - 1 + 1 = 0, the middle of its jump.
inline double polyBlep(double t, double dt) {
  if (t < dt) {
    t /= dt;
    return t + t - t * t - 1.0;
  }
  if (t > 1.0 - dt) {
    t = (t - 1.0) / dt;
    return t * t + t + t + 1.0;
  }
  return 0.0;
}

// Phase in cycles [0, 1) of the PolyBLEP oscillators, `inc` cycles a sample.
struct Ramp {
  double ph = 0.0, inc = 0.0;
  void set(double freq, double phase0 = 0.0) {
    inc = freq / kSr;
    ph = phase0 - std::floor(phase0);
  }
  // Returns the current phase and moves one sample on.
  double advance() {
    double t = ph;
    ph += inc;
    // One subtraction is enough while inc stays below 1, that is, for frequencies below the sample
    // rate.
    if (ph >= 1.0) ph -= 1.0;
    return t;
  }
};

// Band-limited sawtooth (PolyBLEP).
struct Saw : Ramp {
  double tick() {
    double t = advance();
    return 2.0 * t - 1.0 - polyBlep(t, inc);
  }
};

// Band-limited triangle from an integrated PolyBLEP square.
struct Tri : Ramp {
  double acc = 0.0;
  double tick() {
    double t = advance();
    double sq = (t < 0.5 ? 1.0 : -1.0) + polyBlep(t, inc);
    // Shifting by half a cycle puts the falling edge at 0.5 on the wrap, where polyBlep() can
    // smooth it as well.
    double t2 = t + 0.5;
    if (t2 >= 1.0) t2 -= 1.0;
    sq -= polyBlep(t2, inc);
    // The factor 4 * inc makes half a cycle add 0.5 * 4 = 2, so the wave spans about -1 to 1 at
    // any pitch. The small leak removes the offset left by starting at 0, with a time constant of
    // about 2000 samples, or 42 ms.
    acc = inc * 4.0 * sq + (1.0 - 0.0005) * acc;
    return acc;
  }
};

// Topology-preserving state-variable filter (trapezoidal integration).
struct Svf {
  double g = 0, k = 1, a1 = 0, a2 = 0, a3 = 0, ic1 = 0, ic2 = 0;
  double lp = 0, bp = 0, hp = 0;
  void set(double fc, double q) {
    // tan() runs to infinity at half the sample rate, so the cutoff stops at 21600 Hz. The state
    // in ic1 and ic2 is left alone, which lets callers move the cutoff in the middle of a note.
    fc = std::clamp(fc, 10.0, kSr * 0.45);
    g = std::tan(kPi * fc / kSr);
    k = 1.0 / q;
    a1 = 1.0 / (1.0 + g * (g + k));
    a2 = g * a1;
    a3 = g * a2;
  }
  // Leaves its results in lp, bp and hp instead of returning one. At the cutoff bp has a gain of
  // q, so a higher q also makes the band louder.
  void tick(double v0) {
    double v3 = v0 - ic2;
    double v1 = a1 * ic1 + a2 * v3;
    double v2 = ic2 + a2 * ic1 + a3 * v3;
    ic1 = 2.0 * v1 - ic1;
    ic2 = 2.0 * v2 - ic2;
    lp = v2;
    bp = v1;
    hp = v0 - k * v1 - v2;
  }
};

// RBJ biquad (direct form I, double state).
struct Biquad {
  // The defaults pass the input through unchanged.
  double b0 = 1, b1 = 0, b2 = 0, a1 = 0, a2 = 0;
  double x1 = 0, x2 = 0, y1 = 0, y2 = 0;
  enum class Type { LowPass, HighPass, BandPass, Peak, LowShelf, HighShelf };
  void set(Type type, double fc, double q, double gainDb = 0.0) {
    // Dividing by 40 gives the square root of the wanted gain, since Peak applies A both above and
    // below the line: at its centre 3 dB gives A = 1.189 and a gain of A * A = 1.413. The pass
    // types ignore gainDb.
    double A = std::pow(10.0, gainDb / 40.0);
    double w0 = kTwoPi * std::clamp(fc, 5.0, kSr * 0.49) / kSr;
    double cw = std::cos(w0), sw = std::sin(w0);
    double alpha = sw / (2.0 * q);
    double B0 = 1, B1 = 0, B2 = 0, A0 = 1, A1 = 0, A2 = 0;
    switch (type) {
      case Type::LowPass:
        B0 = (1 - cw) / 2; B1 = 1 - cw; B2 = (1 - cw) / 2;
        A0 = 1 + alpha; A1 = -2 * cw; A2 = 1 - alpha;
        break;
      case Type::HighPass:
        B0 = (1 + cw) / 2; B1 = -(1 + cw); B2 = (1 + cw) / 2;
        A0 = 1 + alpha; A1 = -2 * cw; A2 = 1 - alpha;
        break;
      case Type::BandPass:
        B0 = alpha; B1 = 0; B2 = -alpha;
        A0 = 1 + alpha; A1 = -2 * cw; A2 = 1 - alpha;
        break;
      case Type::Peak:
        B0 = 1 + alpha * A; B1 = -2 * cw; B2 = 1 - alpha * A;
        A0 = 1 + alpha / A; A1 = -2 * cw; A2 = 1 - alpha / A;
        break;
      case Type::LowShelf: {
        double sa = 2 * std::sqrt(A) * alpha;
        B0 = A * ((A + 1) - (A - 1) * cw + sa);
        B1 = 2 * A * ((A - 1) - (A + 1) * cw);
        B2 = A * ((A + 1) - (A - 1) * cw - sa);
        A0 = (A + 1) + (A - 1) * cw + sa;
        A1 = -2 * ((A - 1) + (A + 1) * cw);
        A2 = (A + 1) + (A - 1) * cw - sa;
        break;
      }
      case Type::HighShelf: {
        double sa = 2 * std::sqrt(A) * alpha;
        B0 = A * ((A + 1) + (A - 1) * cw + sa);
        B1 = -2 * A * ((A - 1) + (A + 1) * cw);
        B2 = A * ((A + 1) + (A - 1) * cw - sa);
        A0 = (A + 1) - (A - 1) * cw + sa;
        A1 = 2 * ((A - 1) - (A + 1) * cw);
        A2 = (A + 1) - (A - 1) * cw - sa;
        break;
      }
    }
    b0 = B0 / A0; b1 = B1 / A0; b2 = B2 / A0; a1 = A1 / A0; a2 = A2 / A0;
  }
  double tick(double x) {
    double y = b0 * x + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2;
    x2 = x1; x1 = x; y2 = y1; y1 = y;
    return y;
  }
};

struct OnePole {
  double a = 0, z = 0;
  // A higher fc gives a smaller a and so a faster response; a = 0 passes the input through.
  void setLowPass(double fc) { a = std::exp(-kTwoPi * fc / kSr); }
  double lp(double x) { z = x + a * (z - x); return z; }
};

struct Stereo {
  // Both channels must keep the same length: size() and the bounds test in add() look at l alone.
  std::vector<float> l, r;
  Stereo() = default;
  explicit Stereo(std::size_t n) : l(n, 0.f), r(n, 0.f) {}
  std::size_t size() const { return l.size(); }
  // Samples past the end are dropped, so a note's tail may run over the end of the buffer.
  void add(std::size_t i, double vl, double vr) {
    if (i < l.size()) {
      l[i] += static_cast<float>(vl);
      r[i] += static_cast<float>(vr);
    }
  }
  void mix(const Stereo& o, double gl, double gr) {
    std::size_t n = std::min(size(), o.size());
    for (std::size_t i = 0; i < n; ++i) {
      l[i] += static_cast<float>(o.l[i] * gl);
      r[i] += static_cast<float>(o.r[i] * gr);
    }
  }
};

// Constant-power pan: pan in [-1, 1].
struct PanGains {
  double l, r;
};
// -1 gives (1, 0) and 0 gives (0.7071, 0.7071); the squares add up to 1 at every position.
inline PanGains panGains(double pan) {
  double a = (std::clamp(pan, -1.0, 1.0) + 1.0) * kPi / 4.0;
  return {std::cos(a), std::sin(a)};
}

// A plate-like feedback delay network: 8 lines, Hadamard mixing, damped loops,
// input diffusion. Takes a stereo send, returns the wet signal.
class Reverb {
 public:
  Reverb(double rt60, double size, double dampHz, double predelayMs) {
    static const double kLens[8] = {29.7, 37.1, 41.1, 43.7, 53.9, 59.3, 67.1, 73.3};
    for (int i = 0; i < 8; ++i) {
      auto n = static_cast<std::size_t>(kLens[i] * size * kSr / 1000.0);
      lines_[i].assign(n, 0.0);
      idx_[i] = 0;
      double secs = static_cast<double>(n) / kSr;
      // Loss for one trip through the line, chosen so that the trips made in rt60 seconds add up
      // to 60 dB. A 29.7 ms line with rt60 = 2 gets about 0.90; longer lines lose more per trip,
      // so all fade at the same rate.
      gain_[i] = std::pow(10.0, -3.0 * secs / rt60);
      damp_[i].setLowPass(dampHz);
    }
    static const double kAp[4] = {4.77, 3.59, 12.73, 9.31};
    for (int i = 0; i < 4; ++i) {
      ap_[i].assign(static_cast<std::size_t>(kAp[i] * kSr / 1000.0), 0.0);
      apIdx_[i] = 0;
    }
    // At least one sample, since process() reads the predelay even when it is zero.
    pre_.assign(std::max<std::size_t>(1, static_cast<std::size_t>(predelayMs * kSr / 1000.0)), 0.0);
  }
  // Adds to out without clearing it, and out must be at least as long as in. The tail ends with
  // the input buffer, so the send needs silence at its end for the reverb to ring out.
  void process(const Stereo& in, Stereo& out) {
    std::size_t n = in.size();
    for (std::size_t s = 0; s < n; ++s) {
      double x = 0.5 * (in.l[s] + in.r[s]);
      double d = pre_[preIdx_];
      pre_[preIdx_] = x;
      if (++preIdx_ == pre_.size()) preIdx_ = 0;
      for (int i = 0; i < 4; ++i) {
        auto& b = ap_[i];
        double z = b[apIdx_[i]];
        // Allpass stage: it smears the input in time while leaving the long-term balance of
        // frequencies alone.
        double v = d + 0.6 * z;
        b[apIdx_[i]] = v;
        if (++apIdx_[i] == b.size()) apIdx_[i] = 0;
        d = z - 0.6 * v;
      }
      double o[8];
      for (int i = 0; i < 8; ++i) o[i] = lines_[i][idx_[i]];
      // Fast Walsh-Hadamard transform, normalised.
      for (int h = 1; h < 8; h <<= 1)
        for (int i = 0; i < 8; i += h << 1)
          for (int j = i; j < i + h; ++j) {
            double a = o[j], b = o[j + h];
            o[j] = a + b;
            o[j + h] = a - b;
          }
      // With this scale the mixing keeps the energy unchanged, so gain_ and damp_ alone set the
      // decay.
      const double norm = 0.35355339059327373;  // 1/sqrt(8)
      double yl = 0, yr = 0;
      for (int i = 0; i < 8; ++i) {
        // Must be read before the slot is overwritten below. Even lines feed the left output and
        // odd lines the right.
        double raw = lines_[i][idx_[i]];
        if (i & 1) yr += raw; else yl += raw;
        double fb = damp_[i].lp(o[i] * norm * gain_[i]);
        lines_[i][idx_[i]] = fb + ((i & 2) ? -d : d) * 0.5;
        if (++idx_[i] == lines_[i].size()) idx_[i] = 0;
      }
      out.l[s] += static_cast<float>(yl * 0.5);
      out.r[s] += static_cast<float>(yr * 0.5);
    }
  }

 private:
  std::vector<double> lines_[8];
  std::size_t idx_[8]{};
  double gain_[8]{};
  OnePole damp_[8];
  std::vector<double> ap_[4];
  std::size_t apIdx_[4]{};
  std::vector<double> pre_;
  std::size_t preIdx_ = 0;
};

// Tempo-synced ping-pong delay with a darkening feedback path.
inline void pingPong(const Stereo& in, Stereo& out, double delaySec, double feedback, double lpHz) {
  std::size_t d = std::max<std::size_t>(1, toSamples(delaySec));
  std::vector<double> bl(d, 0.0), br(d, 0.0);
  std::size_t i = 0;
  OnePole fl, fr;
  fl.setLowPass(lpHz);
  fr.setLowPass(lpHz);
  Biquad hl, hr;
  // Sits inside the loop, so each repeat also loses bass and low notes do not pile up.
  hl.set(Biquad::Type::HighPass, 250.0, 0.7);
  hr.set(Biquad::Type::HighPass, 250.0, 0.7);
  for (std::size_t s = 0; s < in.size(); ++s) {
    double ol = bl[i], orr = br[i];
    double x = 0.5 * (in.l[s] + in.r[s]);
    // Input enters the left line only, and each line feeds the other: echoes come out left after d
    // samples, right after 2d, left after 3d. Feedback below 1 lets them die away.
    bl[i] = fl.lp(hl.tick(x + orr * feedback));
    br[i] = fr.lp(hr.tick(ol * feedback));
    if (++i == d) i = 0;
    out.l[s] += static_cast<float>(ol);
    out.r[s] += static_cast<float>(orr);
  }
}

// Two-voice stereo chorus, in place.
inline void chorus(Stereo& buf, double mix, double depthMs = 2.2, double baseMs = 13.0) {
  const std::size_t n = buf.size();
  // 4096 samples hold 85 ms; baseMs + depthMs must stay below that. The defaults reach 15.2 ms,
  // about 730 samples.
  const std::size_t cap = 4096;
  std::vector<double> hl(cap, 0.0), hr(cap, 0.0);
  std::size_t w = 0;
  for (std::size_t s = 0; s < n; ++s) {
    double t = static_cast<double>(s) / kSr;
    hl[w] = buf.l[s];
    hr[w] = buf.r[s];
    auto tap = [&](const std::vector<double>& h, double ms) {
      double dly = ms * kSr / 1000.0;
      double pos = static_cast<double>(w) - dly;
      while (pos < 0) pos += cap;
      auto i0 = static_cast<std::size_t>(pos);
      double f = pos - static_cast<double>(i0);
      std::size_t i1 = (i0 + 1) % cap;
      return h[i0 % cap] * (1 - f) + h[i1] * f;
    };
    double ml = baseMs + depthMs * sinc(0.31 * t);
    double mr = baseMs + depthMs * sinc(0.37 * t + 0.25);
    // The taps cross over, left from the right history and back, which widens the image. Unequal
    // rates keep the two sides from moving together.
    double wl = tap(hr, ml), wr = tap(hl, mr);
    buf.l[s] = static_cast<float>(buf.l[s] * (1 - 0.5 * mix) + wl * mix);
    buf.r[s] = static_cast<float>(buf.r[s] * (1 - 0.5 * mix) + wr * mix);
    if (++w == cap) w = 0;
  }
}

}  // namespace tg
