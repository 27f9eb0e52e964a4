// Note-level instruments. Each call synthesises one note (or one drum hit)
// and adds it into a stereo bus. Rendering is offline, so every note is
// computed on its own from its start to the end of its release.
#pragma once

#include "dsp.hpp"

namespace tg {

// Turns single notes and drum hits into sound, each call synthesising one event and adding it to a
// Stereo bus. The render functions share one path: seconds become a start sample and a count,
// fresh oscillators and filters are set up, and a loop shapes each sample with an envelope and a
// gain before out.add(). Nothing carries over between calls but the bus and, where one is passed,
// the Rng, whose draws make the result depend on the order of calls. The parameter structs hold
// the timbre, while pitch, timing and velocity come with the note or hit.
struct Note {
  double t = 0;      // start, seconds
  double dur = 0;    // held length, seconds (release comes after)
  double midi = 60;  // pitch
  double vel = 0.8;  // 0..1
  double pan = 0;    // -1..1
};

// The exponent makes soft notes quieter than a straight line would: 0.5 gives 0.38 and 0.8 gives
// 0.73. Out-of-range velocities are clamped here, but voices that also use vel for timbre read it
// raw.
inline double velAmp(double vel) { return std::pow(clamp01(vel), 1.4); }

// Attack / exponential release wrapper shared by sustained voices.
inline double sustainEnv(double t, double dur, double attack, double release) {
  double a = attack > 0 ? std::min(1.0, t / attack) : 1.0;
  a = a * a * (3.0 - 2.0 * a);  // smoothstep: no click, soft onset
  if (t > dur) a *= std::exp(-(t - dur) / release);
  return a;
}

// Exponential onset / exponential release wrapper shared by struck and plucked
// voices (piano, mallets and bells, upright bass).
inline double strikeEnv(double t, double dur, double attack, double release) {
  double env = 1.0 - std::exp(-t / attack);
  if (t > dur) env *= std::exp(-(t - dur) / release);
  return env;
}

// ---------------------------------------------------------------- keys

struct EpParams {
  double bark = 1.0;     // FM index scale: 0.5 mellow .. 1.5 barky
  double decay = 1.0;    // decay time scale
  double tine = 0.05;    // bell-like tine level
  double gain = 0.32;
};

// Two-operator FM electric piano with a short tine transient.
inline void renderEp(Stereo& out, const Note& n, const EpParams& p) {
  const double f = mtof(n.midi);
  // Lower notes ring longer: 2.6 s at middle C, about 1.78 s an octave above. The clamp comes
  // before p.decay, so the scaled value may leave the 0.5 to 5.5 range.
  const double decay = std::clamp(2.6 * std::pow(261.6 / f, 0.55), 0.5, 5.5) * p.decay;
  const double release = 0.14;
  // Ends at the release tail or once the natural decay has fallen below 1 percent, whichever comes
  // first.
  const double len = std::min(n.dur + 6 * release, decay * 5.0);
  const std::size_t start = toSamples(n.t), count = toSamples(len);
  // Harder notes get a higher FM index and so a brighter attack: velocity 0.8 at bark 1 gives
  // 1.23.
  const double i0 = p.bark * (0.35 + 1.1 * n.vel);
  const double tineRatio = 14.0;
  // Keeps the tine well below half the sample rate, where it would alias. It sounds up to MIDI
  // note 85, at 15.5 kHz, and is left out from 86 on.
  const bool tineOn = f * tineRatio < 16000.0;
  const auto g = panGains(n.pan);
  const double amp = p.gain * velAmp(n.vel);
  double cph = 0, mph = 0;
  const double inc = f / kSr;
  for (std::size_t s = 0; s < count; ++s) {
    double t = static_cast<double>(s) / kSr;
    double env = (1.0 - std::exp(-t / 0.0015)) * std::exp(-t / decay);
    if (t > n.dur) env *= std::exp(-(t - n.dur) / release);
    // The index falls within a fraction of a second to 0.1, so a bright attack mellows into a
    // nearly pure sine.
    double idx = i0 * std::exp(-t / 0.28) + 0.1;
    // The index is in radians and sinc() takes cycles, hence the division. Carrier and modulator
    // run at the same frequency, which puts the sidebands on harmonics of the note.
    double y = sinc(cph + idx * sinc(mph) / kTwoPi);
    if (tineOn) y += p.tine * n.vel * std::exp(-t / 0.045) * sinc(cph * tineRatio);
    cph += inc;
    mph += inc;
    double v = y * env * amp;
    out.add(start + s, v * g.l, v * g.r);
  }
}

// Soft "felt" piano: slightly inharmonic additive partials.
inline void renderPiano(Stereo& out, const Note& n, double gain = 0.3) {
  const double f = mtof(n.midi);
  const double tau1 = std::clamp(3.2 * std::pow(261.6 / f, 0.6), 0.6, 7.0);
  const double release = 0.22;
  const double len = std::min(n.dur + 6 * release, tau1 * 4.5);
  const std::size_t start = toSamples(n.t), count = toSamples(len);
  constexpr int kParts = 9;
  Phasor ph[kParts];
  double amp[kParts], tau[kParts];
  int used = 0;
  const double bright = 0.35 + 0.65 * n.vel;
  for (int k = 1; k <= kParts; ++k) {
    // Stretches the partials as a stiff string does: the ninth lies about 1.4 percent above nine
    // times the fundamental.
    double fk = f * k * std::sqrt(1.0 + 0.00035 * k * k);
    // Frequencies rise with k, so no later partial can fit either. High notes end up with fewer
    // partials, and the loop below must stop at used because the rest of amp and tau is never
    // filled.
    if (fk > 15000) break;
    ph[used].set(fk, 0.0);
    // The exponent is zero for k = 1, so velocity darkens the overtones while the fundamental
    // keeps its weight.
    amp[used] = std::pow(static_cast<double>(k), -1.5) * std::pow(bright, (k - 1) * 0.7);
    // Upper partials die sooner; the ninth lasts tau1 / 5.4.
    tau[used] = tau1 / (1.0 + 0.55 * (k - 1));
    ++used;
  }
  const auto g = panGains(n.pan);
  const double a = gain * velAmp(n.vel);
  for (std::size_t s = 0; s < count; ++s) {
    double t = static_cast<double>(s) / kSr;
    double y = 0;
    for (int k = 0; k < used; ++k) y += amp[k] * std::exp(-t / tau[k]) * ph[k].tick();
    double env = strikeEnv(t, n.dur, 0.003, release);
    double v = y * env * a;
    out.add(start + s, v * g.l, v * g.r);
  }
}

// ---------------------------------------------------------------- pads

struct PadParams {
  double attack = 1.2, release = 2.0;
  double cutoff = 1400;     // Hz
  double q = 0.75;
  double detuneCents = 9;
  double triMix = 0.0;      // 0 = saws, 1 = triangles (softer)
  double lfoRate = 0.07;
  double lfoDepth = 0.25;
  // 0 spreads the outer voices equally over both channels, 1 puts them on opposite sides.
  double width = 0.8;
  double gain = 0.09;
};

// Three detuned voices, the lowest leaning left and the highest right, through one filter per
// channel. The stereo image comes from width; n.pan is not used.
inline void renderPad(Stereo& out, const Note& n, const PadParams& p) {
  const double f = mtof(n.midi);
  const double len = n.dur + 5.0 * p.release;
  const std::size_t start = toSamples(n.t), count = toSamples(len);
  Saw saw[3];
  Tri tri[3];
  const double det[3] = {-p.detuneCents, 0.0, p.detuneCents};
  // Derived from pitch and start time instead of a random draw, so the pad needs no Rng and
  // renders the same each time, while the notes of a chord start at different phases.
  const double phase0 = std::fmod(n.midi * 0.137 + n.t * 0.071, 1.0);
  for (int i = 0; i < 3; ++i) {
    double fi = f * std::pow(2.0, det[i] / 1200.0);
    saw[i].set(fi, phase0 + 0.31 * i);
    tri[i].set(fi, phase0 + 0.17 * i);
  }
  Svf fl, fr;
  const double pl = 0.5 + 0.5 * p.width, pr = 0.5 - 0.5 * p.width;
  const double a = p.gain * velAmp(n.vel);
  const double lfoPh = std::fmod(n.t * 0.013 + n.midi * 0.05, 1.0);
  for (std::size_t s = 0; s < count; ++s) {
    double t = static_cast<double>(s) / kSr;
    // Setting the filter costs a tan(), so the slow sweep is updated every 16 samples. Sample 0
    // passes the test, so both filters are set before their first tick.
    if ((s & 15) == 0) {
      // Uses song time, not note time, so the sweep goes on across notes. The defaults move the
      // cutoff between 1050 and 1750 Hz.
      double c = p.cutoff * (1.0 + p.lfoDepth * sinc(p.lfoRate * (n.t + t) + lfoPh));
      fl.set(c, p.q);
      fr.set(c * 1.04, p.q);
    }
    double o[3];
    for (int i = 0; i < 3; ++i) {
      double sv = saw[i].tick(), tv = tri[i].tick();
      o[i] = sv * (1.0 - p.triMix) + tv * p.triMix;
    }
    double l = o[0] * pl + o[1] * 0.7 + o[2] * pr;
    double r = o[2] * pl + o[1] * 0.7 + o[0] * pr;
    fl.tick(l);
    fr.tick(r);
    double env = sustainEnv(t, n.dur, p.attack, p.release) * a;
    out.add(start + s, fl.lp * env, fr.lp * env);
  }
}

// Breathy "ooh" choir: detuned saws through two vowel formants.
inline void renderChoir(Stereo& out, const Note& n, double gain = 0.12, double attack = 0.9,
                        double release = 1.6) {
  const double f = mtof(n.midi);
  const std::size_t start = toSamples(n.t), count = toSamples(n.dur + 5 * release);
  Saw a, b;
  // The two voices sit 0.3 percent, about 5 cents, either side of the pitch; a feeds the left
  // channel and b the right, and n.pan is not used.
  a.set(f * 1.003, 0.1);
  b.set(f * 0.997, 0.6);
  Svf f1a, f2a, f1b, f2b;
  // High q makes narrow peaks that stand for the vowel. The second pair is tuned slightly higher
  // so that the channels differ.
  f1a.set(330, 6); f2a.set(880, 8); f1b.set(360, 6); f2b.set(940, 8);
  Biquad lp;
  lp.set(Biquad::Type::LowPass, 2600, 0.7);
  const double amp = gain * velAmp(n.vel);
  for (std::size_t s = 0; s < count; ++s) {
    double t = static_cast<double>(s) / kSr;
    // Vibrato of 0.3 percent either way, faded in over the first 0.8 s.
    double vib = 1.0 + 0.003 * sinc(5.1 * t) * std::min(1.0, t / 0.8);
    // Writes the step directly, because set() would also reset the phase on every sample.
    a.inc = f * 1.003 * vib / kSr;
    b.inc = f * 0.997 * vib / kSr;
    double xa = a.tick(), xb = b.tick();
    f1a.tick(xa); f2a.tick(xa); f1b.tick(xb); f2b.tick(xb);
    double l = lp.tick(f1a.bp + 0.5 * f2a.bp);
    double r = f1b.bp + 0.5 * f2b.bp;
    double env = sustainEnv(t, n.dur, attack, release) * amp;
    out.add(start + s, l * env, r * env);
  }
}

// ---------------------------------------------------------------- plucked

struct PluckParams {
  double t60 = 2.2;         // seconds at middle C
  double bright = 0.35;     // excitation brightness 0..1
  double position = 0.18;   // pluck position (comb)
  double gain = 0.30;
  double damping = 0.5;     // loop filter 0.5 = darkest
};

// Karplus-Strong string with fractional tuning.
inline void renderPluck(Stereo& out, const Note& n, const PluckParams& p, Rng& rng) {
  const double f = mtof(n.midi);
  const double period = kSr / f;
  // The loop must last one period: ni samples in the buffer, half a sample in the averaging filter
  // at damping 0.5, and the rest in the allpass. At 440 Hz the period is 109.09, which gives ni =
  // 108 and frac = 0.59.
  auto ni = static_cast<std::size_t>(std::floor(period - 0.5));
  // Pitches above 19200 Hz leave no usable loop, so the note stays silent and rng is not touched.
  if (ni < 2) return;
  double frac = period - 0.5 - static_cast<double>(ni);
  // A tiny fraction would push c close to 1, where the allpass rings. Borrowing a sample from the
  // buffer keeps frac between 0.1 and 1.1, and c between about 0.82 and -0.05.
  if (frac < 0.1) {
    --ni;
    frac += 1.0;
  }
  const double c = (1.0 - frac) / (1.0 + frac);
  std::vector<double> buf(ni);
  OnePole ex;
  ex.setLowPass(300.0 + 6000.0 * p.bright * (0.4 + 0.6 * n.vel));
  for (auto& v : buf) v = ex.lp(rng.bipolar());
  // pluck position comb + DC removal
  auto pos = std::max<std::size_t>(1, static_cast<std::size_t>(p.position * static_cast<double>(ni)));
  // The comb needs the untouched noise while buf is being overwritten.
  std::vector<double> tmp(buf);
  double mean = 0;
  for (std::size_t i = 0; i < ni; ++i) {
    buf[i] = tmp[i] - tmp[(i + ni - pos) % ni];
    mean += buf[i];
  }
  mean /= static_cast<double>(ni);
  for (auto& v : buf) v -= mean;
  const double t60 = p.t60 * std::pow(261.6 / f, 0.5);
  // The loop runs f times a second, so this per-pass factor gives 60 dB of loss after t60 seconds.
  // Middle C with t60 = 2.2 makes about 576 passes at 0.988 each.
  const double rhoOn = std::pow(0.001, 1.0 / (f * t60));
  // Once the note is let go, the same loss takes 0.18 s, like a finger laid on the string.
  const double rhoOff = std::pow(0.001, 1.0 / (f * 0.18));
  const double len = std::min(n.dur + 0.5, t60 * 1.2);
  const std::size_t start = toSamples(n.t), count = toSamples(len);
  const std::size_t offAt = toSamples(n.dur);
  const auto g = panGains(n.pan);
  const double amp = p.gain * velAmp(n.vel) * 1.6;
  double prev = 0, apX = 0, apY = 0;
  std::size_t idx = 0;
  Biquad body;
  body.set(Biquad::Type::Peak, 190.0, 1.2, 3.0);
  for (std::size_t s = 0; s < count; ++s) {
    double y = buf[idx];
    double rho = s < offAt ? rhoOn : rhoOff;
    double v = rho * (p.damping * y + (1.0 - p.damping) * prev);
    prev = y;
    // First-order allpass that supplies the fractional part of the period, so notes are not
    // rounded to whole samples of delay. It needs its previous input and output, saved just below.
    double ap = c * (v - apY) + apX;
    apX = v;
    apY = ap;
    buf[idx] = ap;
    if (++idx == ni) idx = 0;
    double fade = 1.0;
    // Fades over the last 480 samples, or 10 ms, so that cutting a string that is still ringing
    // does not click.
    if (s + 480 > count) fade = static_cast<double>(count - s) / 480.0;
    double o = body.tick(y) * amp * fade * (1.0 - std::exp(-static_cast<double>(s) / 24.0));
    out.add(start + s, o * g.l, o * g.r);
  }
}

// ---------------------------------------------------------------- mallets, bells, winds

// Additive struck sound with arbitrary partial ratios (vibraphone, bowl, glockenspiel).
struct StruckParams {
  // The three lists belong together by index, so amps and taus need at least as many entries as
  // ratios. Ratios are multiples of the note's frequency and taus are in seconds.
  std::vector<double> ratios{1.0, 3.99, 9.8};
  std::vector<double> amps{1.0, 0.3, 0.06};
  std::vector<double> taus{2.0, 0.5, 0.09};
  double tremoloHz = 0.0, tremoloDepth = 0.0;
  double attack = 0.0015;
  double beatHz = 0.0;  // slow beating of the fundamental (singing bowl)
  double release = 0.25;
  double gain = 0.25;
};

inline void renderStruck(Stereo& out, const Note& n, const StruckParams& p) {
  const double f = mtof(n.midi);
  double longest = 0;
  for (double tau : p.taus) longest = std::max(longest, tau);
  const double len = std::min(n.dur + 6 * p.release, longest * 6.0);
  const std::size_t start = toSamples(n.t), count = toSamples(len);
  std::vector<Phasor> ph;
  std::vector<double> amp, tau;
  for (std::size_t k = 0; k < p.ratios.size(); ++k) {
    double fk = f * p.ratios[k];
    // Skips instead of stopping, because the ratios need not ascend; kalimba() lists 5.95 before
    // 2.0. The vectors are filled together so that their indices still match after a skip.
    if (fk > 16000) continue;
    Phasor x;
    x.set(fk, 0.0);
    ph.push_back(x);
    amp.push_back(p.amps[k]);
    tau.push_back(p.taus[k]);
  }
  Phasor beat;
  bool beating = p.beatHz > 0;
  // A second sine slightly above the fundamental; the two drift in and out of step beatHz times a
  // second. At 0.8 Hz the tone swells every 1.25 s.
  if (beating) beat.set(f + p.beatHz, 0.0);
  const auto g = panGains(n.pan);
  const double a = p.gain * velAmp(n.vel);
  for (std::size_t s = 0; s < count; ++s) {
    double t = static_cast<double>(s) / kSr;
    double y = 0;
    for (std::size_t k = 0; k < ph.size(); ++k) y += amp[k] * std::exp(-t / tau[k]) * ph[k].tick();
    // Takes the first kept partial as the fundamental, so with beating on, ratio 1.0 must come
    // first and must not have been skipped.
    if (beating) y += 0.6 * amp[0] * std::exp(-t / tau[0]) * beat.tick();
    double env = strikeEnv(t, n.dur, p.attack, p.release);
    // The gain swings between 1 and 1 - tremoloDepth, so tremolo lowers the level but does not
    // raise it.
    if (p.tremoloDepth > 0) env *= 1.0 - p.tremoloDepth * (0.5 + 0.5 * sinc(p.tremoloHz * t));
    double v = y * env * a;
    out.add(start + s, v * g.l, v * g.r);
  }
}

// The struct's defaults are this sound. Tremolo is off in them, so a caller that wants it sets
// both the rate and the depth.
inline StruckParams vibraphone() { return {}; }
// With a release constant of 2.5 s the tail runs up to 15 s past the held length, and the longest
// partial caps the whole note at 39 s.
inline StruckParams singingBowl() {
  StruckParams p;
  p.ratios = {1.0, 2.71, 5.08, 8.3};
  p.amps = {1.0, 0.45, 0.18, 0.06};
  p.taus = {6.5, 3.2, 1.4, 0.6};
  p.attack = 0.012;
  p.beatHz = 0.8;
  p.release = 2.5;
  p.gain = 0.18;
  return p;
}
inline StruckParams glockenspiel() {
  StruckParams p;
  p.ratios = {1.0, 2.76, 5.40};
  p.amps = {1.0, 0.25, 0.08};
  p.taus = {0.9, 0.25, 0.08};
  p.attack = 0.001;
  p.release = 0.3;
  p.gain = 0.16;
  return p;
}
inline StruckParams kalimba() {
  StruckParams p;
  p.ratios = {1.0, 5.95, 2.0};
  p.amps = {1.0, 0.12, 0.15};
  p.taus = {1.1, 0.06, 0.4};
  p.attack = 0.002;
  p.release = 0.3;
  p.gain = 0.26;
  return p;
}

// Soft flute-like lead with delayed vibrato and a little breath.
inline void renderFlute(Stereo& out, const Note& n, Rng& rng, double gain = 0.2) {
  const double f = mtof(n.midi);
  const double release = 0.12;
  const std::size_t start = toSamples(n.t), count = toSamples(n.dur + 6 * release);
  // A random start phase keeps repeated notes from being identical.
  double ph = rng.uni();
  Svf breath;
  // The breath noise is centred an octave above the note and stays there while the vibrato moves
  // the tone.
  breath.set(f * 2.0, 2.5);
  const auto g = panGains(n.pan);
  const double a = gain * velAmp(n.vel);
  for (std::size_t s = 0; s < count; ++s) {
    double t = static_cast<double>(s) / kSr;
    // No vibrato for the first 0.25 s, then a rise to 0.45 percent at 0.75 s, so short notes stay
    // straight.
    double vibDepth = 0.0045 * clamp01((t - 0.25) / 0.5);
    double fi = f * (1.0 + vibDepth * sinc(5.2 * t));
    // Adds up phase instead of computing fi * t, which would make the phase jump as fi changes.
    ph += fi / kSr;
    double y = sinc(ph) + 0.22 * sinc(2 * ph + 0.1) + 0.06 * sinc(3 * ph + 0.2);
    breath.tick(rng.bipolar());
    // The breath is strongest at the onset and settles to 40 percent with a time constant of 80
    // ms.
    y += 0.35 * breath.bp * (0.4 + 0.6 * std::exp(-t / 0.08));
    double env = sustainEnv(t, n.dur, 0.06, release);
    double v = y * env * a;
    out.add(start + s, v * g.l, v * g.r);
  }
}

// Filtered saw voice: plucky synth lead and chord stabs.
struct SynthParams {
  double cutoff = 500, envAmt = 3000, envTau = 0.12, q = 0.9;
  double decay = 0.6;       // amplitude decay tau (0 = sustain)
  double attack = 0.003, release = 0.08;
  double detuneCents = 8;
  double gain = 0.18;
};

inline void renderSynth(Stereo& out, const Note& n, const SynthParams& p) {
  const double f = mtof(n.midi);
  const double len = n.dur + 6 * p.release;
  const std::size_t start = toSamples(n.t), count = toSamples(len);
  Saw a, b;
  a.set(f * std::pow(2.0, p.detuneCents / 1200.0), 0.2);
  b.set(f * std::pow(2.0, -p.detuneCents / 1200.0), 0.7);
  Svf fl, fr;
  const double amp = p.gain * velAmp(n.vel);
  const auto g = panGains(n.pan);
  for (std::size_t s = 0; s < count; ++s) {
    double t = static_cast<double>(s) / kSr;
    // Updated every 8 samples, twice as often as the pad, because this envelope falls much faster.
    if ((s & 7) == 0) {
      // Harder notes open the filter further. At the defaults with velocity 0.8 it starts at 2900
      // Hz and is down to about 1380 Hz after envTau; Svf::set() limits extreme values.
      double c = p.cutoff + p.envAmt * n.vel * std::exp(-t / p.envTau);
      fl.set(c, p.q);
      fr.set(c * 1.03, p.q);
    }
    double xa = a.tick(), xb = b.tick();
    fl.tick(0.7 * xa + 0.3 * xb);
    fr.tick(0.3 * xa + 0.7 * xb);
    double env = sustainEnv(t, n.dur, p.attack, p.release);
    if (p.decay > 0) env *= std::exp(-t / p.decay);
    double l = fl.lp * env * amp, r = fr.lp * env * amp;
    // Pan only tilts the balance, since the voice is already stereo: hard left gives gains of 1.0
    // and 0.6, not 1 and 0.
    out.add(start + s, l * (0.6 + 0.4 * g.l), r * (0.6 + 0.4 * g.r));
  }
}

// ---------------------------------------------------------------- basses

inline void renderUpright(Stereo& out, const Note& n, Rng& rng, double gain = 0.5) {
  const double f = mtof(n.midi);
  const double release = 0.07;
  // No note lasts longer than 3 s, however long it is held.
  const double len = std::min(n.dur + 6 * release, 3.0);
  const std::size_t start = toSamples(n.t), count = toSamples(len);
  Phasor h1, h2, h3;
  h1.set(f, 0.0);
  h2.set(2 * f, 0.0);
  h3.set(3 * f, 0.0);
  OnePole thump;
  thump.setLowPass(900);
  const double a = gain * velAmp(n.vel);
  for (std::size_t s = 0; s < count; ++s) {
    double t = static_cast<double>(s) / kSr;
    // Higher harmonics fade sooner, so the tone turns from a bright pluck into a nearly pure
    // fundamental.
    double y = h1.tick() * std::exp(-t / 1.1) + 0.45 * h2.tick() * std::exp(-t / 0.35) +
               0.16 * h3.tick() * std::exp(-t / 0.18);
    // A burst of low-passed noise, gone within a few hundredths of a second, gives the finger's
    // attack.
    y += 0.5 * thump.lp(rng.bipolar()) * std::exp(-t / 0.012);
    double env = strikeEnv(t, n.dur, 0.004, release);
    // The envelope goes inside tanh(), so the onset saturates while the tail stays clean. Velocity
    // is applied outside and changes loudness, not colour.
    double v = std::tanh(1.3 * y * env) * a;
    out.add(start + s, v * 0.7071, v * 0.7071);
  }
}

// Decay 0 holds the note at full level; any other value lets it sink to 55 percent with that time
// constant. Drive must not be zero, because the make-up gain divides by tanh(drive).
struct BassParams {
  double sawMix = 0.35, cutoff = 420, envAmt = 900, envTau = 0.09, q = 0.8;
  double drive = 1.4, attack = 0.004, release = 0.05, decay = 0.0;
  double gain = 0.42;
};

inline void renderSynthBass(Stereo& out, const Note& n, const BassParams& p) {
  const double f = mtof(n.midi);
  const std::size_t start = toSamples(n.t), count = toSamples(n.dur + 6 * p.release);
  Phasor sine;
  sine.set(f, 0.0);
  Saw saw;
  // About 3.5 cents above the sine, so the two beat slowly instead of staying locked.
  saw.set(f * 1.002, 0.0);
  Svf flt;
  const double a = p.gain * velAmp(n.vel);
  // Brings an input of 1 back to an output of 1 whatever the drive; at 1.4 the factor is about
  // 1.13.
  const double norm = 1.0 / std::tanh(p.drive);
  for (std::size_t s = 0; s < count; ++s) {
    double t = static_cast<double>(s) / kSr;
    if ((s & 7) == 0) flt.set(p.cutoff + p.envAmt * std::exp(-t / p.envTau), p.q);
    flt.tick(saw.tick());
    double y = (1.0 - p.sawMix) * sine.tick() + p.sawMix * flt.lp;
    double env = sustainEnv(t, n.dur, p.attack, p.release);
    if (p.decay > 0) env *= 0.55 + 0.45 * std::exp(-t / p.decay);
    double v = std::tanh(p.drive * y * env) * norm * a;
    out.add(start + s, v * 0.7071, v * 0.7071);
  }
}

// ---------------------------------------------------------------- drums

struct KickParams {
  // The pitch falls from f0 to f1 in Hz with time constant pitchTau; decay is the time constant of
  // the body, in seconds.
  double f0 = 150, f1 = 48, pitchTau = 0.035, decay = 0.32, click = 0.25, gain = 0.9;
};

inline void renderKick(Stereo& out, double t0, double vel, const KickParams& p, Rng& rng) {
  const std::size_t start = toSamples(t0), count = toSamples(p.decay * 6);
  double ph = 0;
  OnePole lp;
  lp.setLowPass(2500);
  const double a = p.gain * velAmp(vel);
  for (std::size_t s = 0; s < count; ++s) {
    double t = static_cast<double>(s) / kSr;
    // At the defaults the pitch drops from 150 Hz to about 86 Hz after 35 ms. The phase is
    // accumulated in ph, so the glide has no jumps.
    double f = p.f1 + (p.f0 - p.f1) * std::exp(-t / p.pitchTau);
    ph += f / kSr;
    double y = sinc(ph) * std::exp(-t / p.decay) * (1.0 - std::exp(-t / 0.0007));
    y += p.click * lp.lp(rng.bipolar()) * std::exp(-t / 0.0035);
    double v = std::tanh(1.4 * y) / std::tanh(1.4) * a;
    out.add(start + s, v * 0.7071, v * 0.7071);
  }
}

inline void renderSnare(Stereo& out, double t0, double vel, Rng& rng, double gain = 0.4,
                        double tone = 0.45, double decay = 0.13, double pan = 0.0) {
  const std::size_t start = toSamples(t0), count = toSamples(decay * 6);
  Phasor a, b;
  a.set(185, 0.0);
  b.set(330, 0.0);
  Svf bp, hp;
  bp.set(3200, 0.8);
  hp.set(900, 0.7);
  const auto g = panGains(pan);
  const double amp = gain * velAmp(vel);
  for (std::size_t s = 0; s < count; ++s) {
    double t = static_cast<double>(s) / kSr;
    double nz = rng.bipolar();
    // The noise passes through both filters in turn, which clears the lows where the two tones
    // sit.
    bp.tick(nz);
    hp.tick(bp.bp);
    // tone crossfades between the pitched body at 0 = none and the noise at 1 = none. The body has
    // a fixed 50 ms decay, so the decay argument shapes the noise and the total length.
    double y = tone * (a.tick() + 0.5 * b.tick()) * std::exp(-t / 0.05) +
               (1.0 - tone) * 1.8 * hp.hp * std::exp(-t / decay);
    double v = y * (1.0 - std::exp(-t / 0.0008)) * amp;
    out.add(start + s, v * g.l, v * g.r);
  }
}

inline void renderClap(Stereo& out, double t0, double vel, Rng& rng, double gain = 0.35) {
  const std::size_t start = toSamples(t0), count = toSamples(0.6);
  Svf bp;
  bp.set(1250, 1.4);
  const double amp = gain * velAmp(vel);
  for (std::size_t s = 0; s < count; ++s) {
    double t = static_cast<double>(s) / kSr;
    double env = 0;
    for (int k = 0; k < 3; ++k) {
      double dt = t - 0.009 * k;
      // Three bursts start 9 ms apart and each is cut off when the next begins, which gives the
      // sound of several hands.
      if (dt >= 0) env += std::exp(-dt / 0.005) * (dt < 0.009 ? 1.0 : 0.0);
    }
    // The longer tail takes over at 27 ms, exactly where the third burst ends.
    if (t >= 0.027) env += std::exp(-(t - 0.027) / 0.11);
    bp.tick(rng.bipolar());
    double v = bp.bp * env * amp * 2.2;
    out.add(start + s, v * 0.75, v * 0.66);
  }
}

inline void renderHat(Stereo& out, double t0, double vel, Rng& rng, double decay = 0.035,
                      double gain = 0.14, double pan = 0.25, double hpHz = 7500) {
  // Seven time constants leave about 0.1 percent, so the cut is inaudible; the default lasts 0.245
  // s. A longer decay turns the closed hat into an open one.
  const std::size_t start = toSamples(t0), count = toSamples(decay * 7);
  Svf hp;
  hp.set(hpHz, 0.7);
  Biquad lp;
  lp.set(Biquad::Type::LowPass, 12500, 0.7);
  const auto g = panGains(pan);
  const double amp = gain * velAmp(vel);
  for (std::size_t s = 0; s < count; ++s) {
    double t = static_cast<double>(s) / kSr;
    hp.tick(rng.bipolar());
    double v = lp.tick(hp.hp) * std::exp(-t / decay) * (1.0 - std::exp(-t / 0.0006)) * amp;
    out.add(start + s, v * g.l, v * g.r);
  }
}

inline void renderShaker(Stereo& out, double t0, double vel, Rng& rng, double gain = 0.1,
                         double pan = -0.3) {
  const std::size_t start = toSamples(t0), count = toSamples(0.12);
  Svf bp;
  bp.set(6500, 0.9);
  const auto g = panGains(pan);
  const double amp = gain * velAmp(vel);
  for (std::size_t s = 0; s < count; ++s) {
    double t = static_cast<double>(s) / kSr;
    bp.tick(rng.bipolar());
    // The 8 ms onset is slow for a percussion sound and gives a soft scrape instead of a click.
    double env = (1.0 - std::exp(-t / 0.008)) * std::exp(-t / 0.032);
    double v = bp.bp * env * amp;
    out.add(start + s, v * g.l, v * g.r);
  }
}

inline void renderRim(Stereo& out, double t0, double vel, Rng& rng, double gain = 0.22,
                      double pan = 0.2) {
  const std::size_t start = toSamples(t0), count = toSamples(0.08);
  Svf bp;
  bp.set(1700, 3.0);
  Phasor tone;
  tone.set(820, 0.0);
  const auto g = panGains(pan);
  const double amp = gain * velAmp(vel);
  for (std::size_t s = 0; s < count; ++s) {
    double t = static_cast<double>(s) / kSr;
    bp.tick(rng.bipolar());
    // Noise and tone both fade within a few hundredths of a second, so the 0.08 s buffer length
    // covers the hit.
    double v = (bp.bp * 1.5 * std::exp(-t / 0.008) + 0.6 * tone.tick() * std::exp(-t / 0.012)) * amp;
    out.add(start + s, v * g.l, v * g.r);
  }
}

// Jazz ride: a dense cloud of inharmonic partials over a bright noise wash.
inline void renderRide(Stereo& out, double t0, double vel, Rng& rng, double gain = 0.07,
                       double pan = 0.35) {
  const std::size_t start = toSamples(t0), count = toSamples(1.6);
  constexpr int kParts = 28;
  // Built once from a fixed seed, independent of rng, so every hit sounds like the same cymbal.
  // The partials are spread evenly in pitch between 2600 Hz and about 8450 Hz.
  static const std::array<double, kParts> kF = [] {
    std::array<double, kParts> f{};
    Rng r(0xC1A55);
    for (auto& v : f) v = 2600.0 * std::pow(2.0, r.range(0.0, 1.7));
    return f;
  }();
  Phasor ph[kParts];
  // Random phases make each hit slightly different and keep the partials from all peaking at once.
  // These 28 draws come before the noise takes its own.
  for (int i = 0; i < kParts; ++i) ph[i].set(kF[static_cast<std::size_t>(i)], rng.uni());
  Svf hp;
  hp.set(5200, 0.7);
  Biquad lp;
  lp.set(Biquad::Type::LowPass, 10000, 0.7);
  const auto g = panGains(pan);
  const double amp = gain * velAmp(vel);
  for (std::size_t s = 0; s < count; ++s) {
    double t = static_cast<double>(s) / kSr;
    double bell = 0;
    for (auto& p : ph) bell += p.tick();
    hp.tick(rng.bipolar());
    // The small factor offsets the sum of 28 partials. The noise has two parts, a 20 ms stick
    // attack and a wash that lasts much longer.
    double y = 0.02 * bell * std::exp(-t / 0.3) +
               lp.tick(hp.hp) * (0.35 * std::exp(-t / 0.45) + 0.9 * std::exp(-t / 0.02));
    double v = y * (1.0 - std::exp(-t / 0.0008)) * amp;
    out.add(start + s, v * g.l, v * g.r);
  }
}

// Brushes: a soft tap, or a swept stroke lasting `len` seconds.
inline void renderBrush(Stereo& out, double t0, double vel, Rng& rng, double len, double gain = 0.12,
                        double pan = -0.1) {
  const std::size_t start = toSamples(t0), count = toSamples(len + 0.15);
  Svf bp;
  bp.set(2600, 0.6);
  Biquad lp;
  lp.set(Biquad::Type::LowPass, 9000, 0.7);
  const auto g = panGains(pan);
  const double amp = gain * velAmp(vel);
  for (std::size_t s = 0; s < count; ++s) {
    double t = static_cast<double>(s) / kSr;
    double env;
    // Below 0.1 s the sound is a tap with a fixed decay of 85 ms, and len then affects only how
    // long it is rendered.
    if (len < 0.1) {
      env = (1.0 - std::exp(-t / 0.002)) * std::exp(-t / 0.085);
    } else {
      double x = std::min(1.0, t / len);
      // Squared sine: silent at both ends and loudest in the middle, so a 0.4 s stroke peaks at
      // 0.2 s.
      env = std::sin(kPi * x) * std::sin(kPi * x) * 0.55;
      if (t > len) env = 0;
    }
    bp.tick(rng.bipolar());
    double v = lp.tick(bp.bp) * env * amp * 1.8;
    out.add(start + s, v * g.l, v * g.r);
  }
}

// Hand drum (conga-ish) for Latin grooves.
inline void renderConga(Stereo& out, double t0, double vel, double freq, Rng& rng,
                        double gain = 0.25, double pan = 0.4) {
  const std::size_t start = toSamples(t0), count = toSamples(0.6);
  double ph = 0;
  Svf bp;
  bp.set(1400, 1.2);
  const auto g = panGains(pan);
  const double amp = gain * velAmp(vel);
  for (std::size_t s = 0; s < count; ++s) {
    double t = static_cast<double>(s) / kSr;
    // The pitch starts 12 percent high and settles within a few hundredths of a second, like a
    // skin tightened by the blow.
    double f = freq * (1.0 + 0.12 * std::exp(-t / 0.01));
    ph += f / kSr;
    bp.tick(rng.bipolar());
    double y = sinc(ph) * std::exp(-t / 0.16) + 0.4 * bp.bp * std::exp(-t / 0.01);
    double v = y * (1.0 - std::exp(-t / 0.001)) * amp;
    out.add(start + s, v * g.l, v * g.r);
  }
}

// Rising filtered noise, used as a gentle transition swell.
inline void renderSwell(Stereo& out, double t0, double len, double gain, Rng& rng,
                        double f0 = 400, double f1 = 5000) {
  const std::size_t start = toSamples(t0), count = toSamples(len);
  Svf l, r;
  for (std::size_t s = 0; s < count; ++s) {
    // Runs from 0 to just under 1; with a count of zero the loop does not run, so there is no
    // division by zero.
    double x = static_cast<double>(s) / static_cast<double>(count);
    if ((s & 15) == 0) {
      // Sweeps by equal ratios in equal times, so both f0 and f1 must be above zero. Halfway from
      // 400 to 5000 Hz it stands at 1414 Hz, not 2700.
      double fc = f0 * std::pow(f1 / f0, x);
      l.set(fc, 1.4);
      r.set(fc * 1.1, 1.4);
    }
    // Each channel draws its own noise, which makes the swell wide. The order of the two draws is
    // part of the repeatable result.
    l.tick(rng.bipolar());
    r.tick(rng.bipolar());
    // Rises with the square of x and is pulled back to zero at the very end, peaking at about 82
    // percent of the length with 0.53 of gain.
    double env = x * x * (1.0 - std::pow(x, 8.0)) * gain;
    out.add(start + s, l.bp * env, r.bp * env);
  }
}

}  // namespace tg
