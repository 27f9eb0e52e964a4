/*
 * Measures the loudness and true peak of stereo audio and brings it to a target loudness under a
 * peak ceiling. master() applies a gain, runs the limiter and measures again, correcting the gain
 * until the loudness fits or its passes run out. The limiter and the peak meter share one constant
 * interpolation table, so both judge peaks the same way. No signal state survives between calls,
 * since filters and gain curves are local to each.
 */
#include "master.hpp"

#include <deque>

namespace tg {

namespace {

// Carries filter history, so each channel needs its own instance and each measurement a new one.
struct KFilter {
  Biquad shelf, hp;
  KFilter() {
    // BS.1770 K-weighting at 48 kHz: pre-filter (high shelf) then RLB high-pass.
    shelf.b0 = 1.53512485958697; shelf.b1 = -2.69169618940638; shelf.b2 = 1.19839281085285;
    shelf.a1 = -1.69065929318241; shelf.a2 = 0.73248077421585;
    hp.b0 = 1.0; hp.b1 = -2.0; hp.b2 = 1.0;
    hp.a1 = -1.99004745483398; hp.a2 = 0.99007225036621;
  }
  double tick(double x) { return hp.tick(shelf.tick(x)); }
};

// Polyphase windowed-sinc interpolator for the three in-between phases of 4x.
class Oversampler {
 public:
  static constexpr int kHalf = 8;  // taps either side
  Oversampler() {
    for (int p = 1; p < 4; ++p) {
      double frac = p / 4.0;
      for (int k = -kHalf + 1; k <= kHalf; ++k) {
        double t = static_cast<double>(k) - frac;  // distance from the interpolated point
        double s = std::fabs(t) < 1e-12 ? 1.0 : std::sin(kPi * t) / (kPi * t);
        // The window falls to zero 8.5 samples out. The farthest tap lies at 7.75, so the
        // outermost taps still count.
        double w = 0.5 + 0.5 * std::cos(kPi * t / (kHalf + 0.5));
        h_[p - 1][k + kHalf - 1] = s * w;
      }
    }
  }
  // Largest |value| over sample i and the three interpolated points between i and i+1.
  double peakAt(const std::vector<float>& x, std::size_t i) const {
    double m = std::fabs(x[i]);
    const std::size_t n = x.size();
    for (int p = 0; p < 3; ++p) {
      double acc = 0;
      for (int k = -kHalf + 1; k <= kHalf; ++k) {
        long long j = static_cast<long long>(i) + k;
        // Positions outside the signal count as silence. The index is signed because `i + k` can
        // be negative near the start.
        if (j < 0 || j >= static_cast<long long>(n)) continue;
        acc += x[static_cast<std::size_t>(j)] * h_[p][k + kHalf - 1];
      }
      m = std::max(m, std::fabs(acc));
    }
    return m;
  }

 private:
  double h_[3][2 * kHalf]{};
};

// A function-local static is built once even when several threads arrive together, which matters
// because runAudio masters tracks in parallel.
const Oversampler& oversampler() {
  static const Oversampler os;
  return os;
}

}  // namespace

// Sums filtered energy per 100 ms, then joins four sums into overlapping 400 ms blocks that start
// every 100 ms. An unfinished last chunk is dropped. Input shorter than one block, or with no
// block above the absolute gate, returns -70.
double integratedLoudness(const std::vector<float>& l, const std::vector<float>& r) {
  const std::size_t n = std::min(l.size(), r.size());
  const std::size_t chunk = 4800;  // 100 ms
  std::vector<double> sums;
  KFilter kl, kr;
  double acc = 0;
  std::size_t c = 0;
  for (std::size_t i = 0; i < n; ++i) {
    double a = kl.tick(l[i]), b = kr.tick(r[i]);
    acc += a * a + b * b;
    if (++c == chunk) {
      sums.push_back(acc);
      acc = 0;
      c = 0;
    }
  }
  std::vector<double> z;
  for (std::size_t i = 0; i + 4 <= sums.size(); ++i)
    z.push_back((sums[i] + sums[i + 1] + sums[i + 2] + sums[i + 3]) / (4.0 * chunk));
  // The floor keeps log10 away from zero; silence comes out near -200.7, well below the gate.
  auto lufs = [](double ms) { return -0.691 + 10.0 * std::log10(std::max(ms, 1e-20)); };
  double sum = 0;
  int cnt = 0;
  for (double v : z)
    if (lufs(v) > -70.0) {
      sum += v;
      ++cnt;
    }
  if (cnt == 0) return -70.0;
  // The second gate sits 10 LU under the mean of the blocks that passed the first. With a mean of
  // -14 LUFS, blocks at -24 or lower are left out, so quiet passages do not pull the result down.
  double rel = lufs(sum / cnt) - 10.0;
  sum = 0;
  cnt = 0;
  for (double v : z)
    if (lufs(v) > -70.0 && lufs(v) > rel) {
      sum += v;
      ++cnt;
    }
  return cnt ? lufs(sum / cnt) : -70.0;
}

// Indexes both channels by the length of `l`, so `r` must be at least as long.
double truePeak(const std::vector<float>& l, const std::vector<float>& r) {
  const auto& os = oversampler();
  double m = 0;
  for (std::size_t i = 0; i < l.size(); ++i) m = std::max({m, os.peakAt(l, i), os.peakAt(r, i)});
  return m;
}

void limitTruePeak(Stereo& x, double ceiling, double lookaheadSec, double releaseSec) {
  const std::size_t n = x.size();
  const auto& os = oversampler();
  std::vector<float> g(n, 1.f);
  const double quick = ceiling * 0.5;
  for (std::size_t i = 0; i < n; ++i) {
    double s = std::max(std::fabs(x.l[i]), std::fabs(x.r[i]));
    if (s < quick) {
      // inter-sample overs above twice the neighbouring samples do not occur in band-limited music
      bool nearLoud = false;
      // Eight samples each way cover the interpolator's reach of -7 to +8. The start is clamped
      // because `i - 8` would wrap around for small unsigned `i`.
      for (std::size_t j = (i > 8 ? i - 8 : 0); j < std::min(n, i + 9) && !nearLoud; ++j)
        nearLoud = std::max(std::fabs(x.l[j]), std::fabs(x.r[j])) >= quick;
      if (!nearLoud) continue;
    }
    double p = std::max(os.peakAt(x.l, i), os.peakAt(x.r, i));
    if (p > ceiling) g[i] = static_cast<float>(ceiling / p);
  }
  // Sliding minimum over the look-ahead window, then a box average of the
  // same length: the result never exceeds the raw gain at any sample.
  const std::size_t la = std::max<std::size_t>(1, toSamples(lookaheadSec));
  // `mn[j]` is the lowest gain in the `la` samples ending at `j`. The extra `la` entries let the
  // averaging window run past the end of the signal.
  std::vector<float> mn(n + la, 1.f);
  {
    // Holds indices whose gains increase from front to back, so the front is the window's minimum.
    // Each index enters and leaves at most once, keeping the pass linear.
    std::deque<std::size_t> dq;
    for (std::size_t j = 0; j < n + la; ++j) {
      float v = j < n ? g[j] : 1.f;
      if (j < n) {
        while (!dq.empty() && g[dq.back()] >= v) dq.pop_back();
        dq.push_back(j);
      }
      while (!dq.empty() && dq.front() + la <= j) dq.pop_front();
      mn[j] = dq.empty() ? 1.f : g[dq.front()];
    }
  }
  std::vector<float> y(n, 1.f);
  double run = 0;
  for (std::size_t j = 0; j < la; ++j) run += mn[j];
  for (std::size_t i = 0; i < n; ++i) {
    // Averages `mn[i]` to `mn[i + la - 1]`, whose windows all contain sample `i`. With `la` = 4
    // and a lone raw gain of 0.5 at sample 10, the curve runs 0.875, 0.75, 0.625, 0.5 over samples
    // 7 to 10, then climbs back.
    y[i] = static_cast<float>(run / static_cast<double>(la));
    run += mn[i + la] - mn[i];
  }
  const double rel = 1.0 - std::exp(-1.0 / (releaseSec * kSr));
  double cur = 1.0;
  for (std::size_t i = 0; i < n; ++i) {
    // Gain drops at once to the smoothed curve but recovers by a fixed fraction of the remaining
    // distance to 1. The min keeps a slow recovery from rising above the curve.
    cur = std::min<double>(y[i], cur + (1.0 - cur) * rel);
    x.l[i] = static_cast<float>(x.l[i] * cur);
    x.r[i] = static_cast<float>(x.r[i] * cur);
  }
}

MasterResult master(Stereo& x, double targetLufs, double ceilingDb) {
  const Stereo original = x;
  const double ceiling = dbToGain(ceilingDb);
  MasterResult res;
  double gainDb = targetLufs - integratedLoudness(x.l, x.r);
  for (int pass = 0; pass < 6; ++pass) {
    // Every pass restarts from the untouched input, so only one gain and one round of limiting are
    // ever applied.
    x = original;
    const float g = static_cast<float>(dbToGain(gainDb));
    for (std::size_t i = 0; i < x.size(); ++i) {
      x.l[i] *= g;
      x.r[i] *= g;
    }
    limitTruePeak(x, ceiling);
    double lu = integratedLoudness(x.l, x.r);
    // Stored before the correction below, so it matches the audio left in `x` even when the passes
    // run out.
    res.gainDb = gainDb;
    if (std::fabs(lu - targetLufs) < 0.02) break;
    gainDb += targetLufs - lu;
  }
  res.truePeakDb = gainToDb(truePeak(x.l, x.r));
  return res;
}

}  // namespace tg
