// MP3 encoding through libmp3lame, decoding back for verification, and the
// ID3v2.4 tag written in front of the audio.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "dsp.hpp"

namespace tg {

using Bytes = std::vector<std::uint8_t>;

// MPEG-1 Layer III, 48 kHz, joint stereo, VBR at the given quality (0 best .. 9),
// with the Xing/LAME info frame (frame count, encoder delay and padding).
Bytes encodeMp3(const Stereo& pcm, double vbrQuality);

// Decodes an MP3 stream (no tag) to float PCM.
Stereo decodeMp3(const Bytes& mp3);

// ID3v2.4 tag with UTF-8 text frames, e.g. {"TIT2", "Café du Matin"}.
Bytes id3v24(const std::vector<std::pair<std::string, std::string>>& frames);

}  // namespace tg
