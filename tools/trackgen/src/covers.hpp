// Abstract cover artwork for the catalog: one square JPEG per playlist and per track.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace tg {

struct CoverSpec {
  std::string name;                // file stem
  std::string color;               // #RRGGBB
  std::vector<std::string> moods;  // drives the motif
  std::uint64_t seed;
};

// Writes `dir/<name>.jpg`, `size` pixels square. Returns the file size in bytes.
std::size_t writeCover(const CoverSpec& spec, const std::string& dir, int size, int quality);

}  // namespace tg
