// Turns a catalog record into a stereo mix: harmony, form, parts and mixing.
#pragma once

#include <cstdint>
#include <string>

#include "catalog.hpp"
#include "dsp.hpp"

namespace tg {

struct KeyInfo {
  int tonic;   // pitch class, 0 = C
  bool minor;
};

// Camelot wheel: 8B = C major, 8A = A minor, one step = a fifth.
KeyInfo keyFromCamelot(const std::string& code);
// "Gm", "C#m", "F"... as written in an ID3 TKEY frame.
std::string keyText(const KeyInfo& key);

// Renders the whole track (exact length spec.seconds), before loudness
// normalisation. `report` receives one line per mix bus when non-null.
Stereo composeTrack(const TrackSpec& spec, std::uint64_t seed, std::string* report = nullptr);

}  // namespace tg
