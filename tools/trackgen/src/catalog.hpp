// The demo catalog as the generator needs it: one record per audio file and
// the colours and moods of every cover. Values mirror web/catalog/.
#pragma once

#include <string>
#include <vector>

namespace tg {

struct TrackSpec {
  int id;
  std::string title;
  std::string artist;
  std::string genre;      // genre id
  std::string genreName;  // display name, written to the ID3 genre frame
  std::string file;       // file name under web/public/audio/
  int bpm;
  int energy;
  std::string camelot;
  double seconds;         // length of the generated audio
  std::string color;      // cover colour
};

struct PlaylistArt {
  std::string id;
  std::string color;
  std::vector<std::string> moods;
};

const std::vector<TrackSpec>& catalogTracks();
const std::vector<PlaylistArt>& catalogPlaylistArt();

}  // namespace tg
