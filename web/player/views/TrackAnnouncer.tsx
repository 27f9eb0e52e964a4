// Polite live region announcing each new current track to screen readers.
import { usePlayerStore } from '../store/playerStore';

export function TrackAnnouncer() {
  const track = usePlayerStore((s) => s.currentTrack);
  const text = track ? `Maintenant : ${track.title} par ${track.artist} — ${track.bpm} BPM` : '';
  return (
    <div className="track-announcer visually-hidden" aria-live="polite" role="status">
      {text}
    </div>
  );
}
