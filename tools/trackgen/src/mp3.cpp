/*
 * Encodes float PCM to MP3 and decodes it again through LAME, and builds ID3 tag bytes. The
 * functions share no state: each encode or decode opens its own LAME handle and closes it before
 * returning. The tag is kept apart from the audio, so buildTrack can decode the bare stream for
 * measuring and put the tag in front only when writing.
 */
#include "mp3.hpp"

#include <lame/lame.h>

#include <cstring>
#include <stdexcept>

namespace tg {

Bytes encodeMp3(const Stereo& pcm, double vbrQuality) {
  lame_global_flags* gf = lame_init();
  if (!gf) throw std::runtime_error("lame_init failed");
  lame_set_in_samplerate(gf, 48000);
  lame_set_out_samplerate(gf, 48000);
  lame_set_num_channels(gf, 2);
  lame_set_mode(gf, JOINT_STEREO);
  lame_set_VBR(gf, vbr_default);
  lame_set_VBR_quality(gf, static_cast<float>(vbrQuality));
  lame_set_quality(gf, 2);
  lame_set_bWriteVbrTag(gf, 1);
  // The stream has to begin with the reserved info frame, because it is overwritten at offset 0
  // below. An automatic tag would shift it.
  lame_set_write_id3tag_automatic(gf, 0);
  if (lame_init_params(gf) < 0) {
    lame_close(gf);
    throw std::runtime_error("lame_init_params failed");
  }
  Bytes out;
  const int chunk = 8192;
  // LAME's worst-case output size for one call, here 17440 bytes.
  std::vector<unsigned char> buf(static_cast<std::size_t>(1.25 * chunk + 7200));
  std::size_t n = pcm.size();
  for (std::size_t i = 0; i < n; i += chunk) {
    int len = static_cast<int>(std::min<std::size_t>(chunk, n - i));
    int got = lame_encode_buffer_ieee_float(gf, pcm.l.data() + i, pcm.r.data() + i, len, buf.data(),
                                            static_cast<int>(buf.size()));
    // Only negative values are errors. Zero is normal while the encoder is still collecting
    // samples for a frame.
    if (got < 0) {
      lame_close(gf);
      throw std::runtime_error("lame_encode_buffer failed");
    }
    out.insert(out.end(), buf.begin(), buf.begin() + got);
  }
  // Delivers the samples still held in the encoder; without it the end of the track would be lost.
  int got = lame_encode_flush(gf, buf.data(), static_cast<int>(buf.size()));
  if (got > 0) out.insert(out.end(), buf.begin(), buf.begin() + got);
  // The first frame is a placeholder for the info frame: fill it in now.
  unsigned char tag[8192];
  // Has to follow the flush, when the totals are final. The frame replaces its placeholder in
  // place, so nothing behind it moves.
  std::size_t tagLen = lame_get_lametag_frame(gf, tag, sizeof tag);
  if (tagLen > 0 && tagLen <= out.size()) std::memcpy(out.data(), tag, tagLen);
  lame_close(gf);
  return out;
}

Stereo decodeMp3(const Bytes& mp3) {
  hip_t hip = hip_decode_init();
  if (!hip) throw std::runtime_error("hip_decode_init failed");
  Stereo res;
  // A Layer III frame holds 1152 samples per channel and hip_decode1 returns at most one frame, so
  // this leaves room to spare.
  std::vector<short> l(1152 * 4), r(1152 * 4);
  auto take = [&](int got) {
    for (int i = 0; i < got; ++i) {
      res.l.push_back(static_cast<float>(l[static_cast<std::size_t>(i)] / 32768.0));
      res.r.push_back(static_cast<float>(r[static_cast<std::size_t>(i)] / 32768.0));
    }
  };
  const std::size_t step = 1024;
  for (std::size_t pos = 0; pos < mp3.size(); pos += step) {
    std::size_t len = std::min(step, mp3.size() - pos);
    int got = hip_decode1(hip, const_cast<unsigned char*>(mp3.data() + pos), len, l.data(), r.data());
    // One input chunk can complete several frames. Calls with no new input fetch the rest before
    // more data is fed.
    while (got > 0) {
      take(got);
      got = hip_decode1(hip, nullptr, 0, l.data(), r.data());
    }
  }
  hip_decode_exit(hip);
  return res;
}

namespace {
// Stores 28 bits, seven per byte, with the top bit clear so a size cannot look like an MPEG sync
// pattern. 300 becomes 0, 0, 2, 44, since 2 * 128 + 44 = 300.
void syncsafe(Bytes& out, std::uint32_t v) {
  out.push_back(static_cast<std::uint8_t>((v >> 21) & 0x7F));
  out.push_back(static_cast<std::uint8_t>((v >> 14) & 0x7F));
  out.push_back(static_cast<std::uint8_t>((v >> 7) & 0x7F));
  out.push_back(static_cast<std::uint8_t>(v & 0x7F));
}
}  // namespace

Bytes id3v24(const std::vector<std::pair<std::string, std::string>>& frames) {
  Bytes body;
  for (const auto& [id, text] : frames) {
    if (id.size() != 4) throw std::runtime_error("bad ID3 frame id " + id);
    body.insert(body.end(), id.begin(), id.end());
    // Counts bytes, not characters, plus one for the encoding byte.
    syncsafe(body, static_cast<std::uint32_t>(text.size() + 1));
    body.push_back(0);  // flags
    body.push_back(0);
    body.push_back(3);  // UTF-8
    body.insert(body.end(), text.begin(), text.end());
  }
  Bytes tag = {'I', 'D', '3', 4, 0, 0};
  // The size excludes the ten-byte header, so the body must be complete first.
  syncsafe(tag, static_cast<std::uint32_t>(body.size()));
  tag.insert(tag.end(), body.begin(), body.end());
  return tag;
}

}  // namespace tg
