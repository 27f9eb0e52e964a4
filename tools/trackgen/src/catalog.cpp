/*
 * Supplies two read-only tables, the tracks to generate and the art of the playlists, each held in
 * a static local of its accessor. A table is built on the first call and lives until the program
 * exits, so callers may keep the returned references. Genre id, tempo, energy, key code and length
 * steer composeTrack in compose.cpp, so an edit to those values changes the audio as well as the
 * listing.
 */
#include "catalog.hpp"

namespace tg {

const std::vector<TrackSpec>& catalogTracks() {
  // Rows are positional and follow the field order of TrackSpec; tempo and energy are neighbouring
  // ints, so swapping them still compiles. The id is mixed into the random seed, which means
  // renumbering a track also recomposes it. Tempo and length choose between styles too: "lounge"
  // at 72 BPM gets the piano version and at 78 the electric piano, while "indie" at 374 seconds
  // goes to dream pop and at 100 seconds to indie pop.
  static const std::vector<TrackSpec> tracks = {
      {1, "Café du Matin", "Tunevara AI", "jazz-swing", "Jazz & Swing", "jazz_cafe.mp3", 95, 35, "6A", 100.0, "#B9773F"},
      {2, "Dîner aux Chandelles", "Tunevara AI", "lounge", "Lounge", "lounge_dinner.mp3", 78, 25, "7A", 100.0, "#6B1E4A"},
      {3, "Bossa do Sol", "Tunevara AI", "bossa-nova", "Bossa Nova", "bossa_nova.mp3", 110, 40, "8A", 90.0, "#E59A3A"},
      {4, "Zen Garden", "Tunevara AI", "ambient", "Ambient", "zen_spa.mp3", 65, 15, "8B", 100.0, "#2E8C86"},
      {5, "Soft Afternoon", "Tunevara AI", "chill", "Chill", "chill_soft.mp3", 78, 30, "9B", 100.0, "#7FA37A"},
      {6, "Boutique Stroll", "Tunevara AI", "indie", "Indie", "pop_shopping.mp3", 105, 55, "12B", 100.0, "#E0609A"},
      {7, "Grand Hotel", "Tunevara AI", "lounge", "Lounge", "elegant_lounge.mp3", 72, 28, "7B", 100.0, "#B08D57"},
      {8, "Power Pulse", "Tunevara AI", "edm", "EDM", "electro_workout.mp3", 124, 80, "8A", 100.0, "#FF4D2E"},
      {9, "Late Night Groove", "Tunevara AI", "deep-house", "Deep House", "deep_house.mp3", 118, 55, "6A", 100.0, "#3A3F8F"},
      {10, "Velvet Hours", "Tunevara AI", "rnb", "R&B", "urban.mp3", 88, 50, "12A", 100.0, "#7B3FA0"},
      {11, "The Trip", "Pastel Meridian", "indie", "Indie", "the_trip.mp3", 100, 45, "11B", 374.0, "#F2A7C3"},
  };
  return tracks;
}

const std::vector<PlaylistArt>& catalogPlaylistArt() {
  // The mood lists differ in length, three for morning-coffee but two for soir-elegance, so
  // readers have to go by size() and not assume a third entry. Keep ids unique by hand, as nothing
  // here checks for a repeated one.
  static const std::vector<PlaylistArt> art = {
      {"morning-coffee", "#C28B5C", {"chill", "jazz", "lounge"}},
      {"soir-elegance", "#4A0E4E", {"lounge", "classical"}},
      {"zen-wellness", "#006D6F", {"ambient", "chill", "classical"}},
      {"modern-days", "#D17BB0", {"acoustic", "pop"}},
      {"cocktail-time", "#FF7F50", {"energetic", "pop"}},
      {"movement", "#FF4500", {"energetic", "electronic"}},
      {"cafe-matin", "#D4956A", {"jazz", "chill", "lounge"}},
      {"cafe-brunch", "#F4A261", {"chill", "acoustic", "pop"}},
      {"cafe-cosy", "#8B5E3C", {"chill", "ambient", "lounge"}},
      {"cafe-coworking", "#4A7C94", {"chill", "acoustic", "ambient"}},
      {"resto-bistro", "#C0392B", {"jazz", "lounge", "chill"}},
      {"resto-gastro", "#2C3E50", {"lounge", "classical", "ambient"}},
      {"resto-aperitif", "#F39C12", {"energetic", "pop", "lounge"}},
      {"resto-sunday-vibes", "#27AE60", {"chill", "acoustic", "lounge"}},
      {"bar-happy-hour", "#E74C3C", {"energetic", "pop", "electronic"}},
      {"bar-rooftop", "#E67E22", {"energetic", "lounge", "pop"}},
      {"bar-jazz-club", "#1A1A2E", {"jazz", "lounge", "classical"}},
      {"salon-detente", "#A29BFE", {"chill", "ambient", "lounge"}},
      {"salon-modern", "#6C5CE7", {"pop", "acoustic", "energetic"}},
      {"salon-luxe", "#B8860B", {"lounge", "classical", "chill"}},
      {"salon-energique", "#FD79A8", {"energetic", "pop", "electronic"}},
      {"boutique-pop-fashion", "#E84393", {"pop", "energetic", "acoustic"}},
      {"boutique-concept-store", "#2D3436", {"acoustic", "chill", "pop"}},
      {"boutique-mode-douce", "#DDA0DD", {"chill", "acoustic", "lounge"}},
      {"spa-meditation", "#00B894", {"ambient", "chill", "classical"}},
      {"spa-massage", "#0984E3", {"ambient", "chill", "lounge"}},
      {"spa-yoga-flow", "#74B9FF", {"ambient", "chill", "acoustic"}},
      {"spa-sauna", "#A0522D", {"ambient", "classical", "chill"}},
      {"gym-cardio", "#E17055", {"energetic", "electronic", "pop"}},
      {"gym-musculation", "#D63031", {"energetic", "electronic", "pop"}},
      {"gym-yoga-doux", "#55EFC4", {"chill", "ambient", "acoustic"}},
      {"hotel-lobby-elegant", "#636E72", {"lounge", "classical", "chill"}},
      {"hotel-rooftop-pool", "#00CEC9", {"lounge", "energetic", "chill"}},
      {"hotel-spa-wellness", "#6A0572", {"ambient", "classical", "lounge"}},
      {"office-focus", "#353B48", {"chill", "ambient", "acoustic"}},
      {"office-creativity", "#F9CA24", {"acoustic", "pop", "chill"}},
  };
  return art;
}

}  // namespace tg
