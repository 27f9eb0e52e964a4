// Loudness (ITU-R BS.1770 / EBU R128), true peak and the mastering limiter.
#pragma once

#include <cstddef>
#include <vector>

#include "dsp.hpp"

namespace tg {

// Integrated loudness in LUFS of a 48 kHz stereo signal (gated).
double integratedLoudness(const std::vector<float>& l, const std::vector<float>& r);

// True peak (4x oversampled), linear.
double truePeak(const std::vector<float>& l, const std::vector<float>& r);

// Look-ahead limiter on the oversampled peak: keeps the true peak at or below
// `ceiling` (linear), with a smooth attack and a `releaseSec` recovery.
void limitTruePeak(Stereo& x, double ceiling, double lookaheadSec = 0.003, double releaseSec = 0.12);

struct MasterResult {
  double gainDb = 0;
  double truePeakDb = 0;
};

// Scales `x` to `targetLufs` and limits its true peak to `ceilingDb` dBTP;
// a few passes converge because limiting lowers the loudness slightly.
MasterResult master(Stereo& x, double targetLufs, double ceilingDb);

}  // namespace tg
