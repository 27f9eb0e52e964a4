// What the armed schedule asks of the player: start a slot's list (which then
// never ends while it is the slot's), carry that list on after a silent hour,
// fade the music out for a silent hour, and let go of the slot when the schedule
// stops. A list a person starts afterwards is theirs: the slot is forgotten.
import type { Track } from '@/catalog';
import { getBannedTrackIds } from '@/library';
import { toast } from '@/shared/ui/toast';
import { usePlayerStore } from '../store/playerStore';
import { useControllerStore } from './controllerStore';
import { ALL_BANNED_TEXT, playableStart } from './playRequest';

/** Starts the slot's list from its first playable track; false when every track of it is banned. */
export function playScheduledSlot(playlistId: string, tracks: Track[]): boolean {
  const start = playableStart(tracks, 0, getBannedTrackIds());
  if (!start) {
    toast.warning(ALL_BANNED_TEXT);
    return false;
  }
  useControllerStore.setState({ slot: { playlistId, tracks: [...tracks] } });
  usePlayerStore.getState().playTrack(start.list[start.index], start.list, start.index);
  return true;
}

/**
 * After a silent hour, the same slot's list goes on where it paused. False when
 * the player no longer holds that slot's list (a person started another one).
 */
export function resumeScheduledSlot(playlistId: string): boolean {
  const slot = useControllerStore.getState().slot;
  const player = usePlayerStore.getState();
  if (!slot || slot.playlistId !== playlistId || !player.currentTrack) return false;
  if (!player.isPlaying) player.setIsPlaying(true);
  return true;
}

/**
 * A silent hour: the music fades out and pauses. Before the player is mounted (a
 * start inside a silent hour) nothing sounds yet, and nothing is left for a login
 * start to resume.
 */
export function silenceForSchedule(): void {
  const ops = useControllerStore.getState().ops;
  if (ops) ops.fadeOutAndPause();
  else usePlayerStore.setState({ isPlaying: false, wasPlaying: false });
}

/**
 * The list that plays is nobody's slot any more: the schedule stopped, or a person
 * started a list (which then follows the player's modes).
 */
export function releaseScheduledSlot(): void {
  if (useControllerStore.getState().slot) useControllerStore.setState({ slot: null });
}
