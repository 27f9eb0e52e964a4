// What the schedule asks of the player, without the schedule: start, carry on, silence, let go.
import { byId } from '../testing/fixtureTracks';
import { PLAYER_DEFAULTS, usePlayerStore } from '../store/playerStore';
import { useControllerStore } from './controllerStore';
import { playScheduledSlot, releaseScheduledSlot, resumeScheduledSlot, silenceForSchedule } from './scheduledPlay';
import { bannedTracksStore } from '@/library';

const tracks = [byId(1), byId(3), byId(5)];

beforeEach(() => {
  usePlayerStore.setState({ ...PLAYER_DEFAULTS });
  useControllerStore.setState({ slot: null, ops: null });
  bannedTracksStore.set([]);
});

describe('scheduled play', () => {
  it('starts the slot from its first playable track and remembers the slot', () => {
    bannedTracksStore.set([1]);
    expect(playScheduledSlot('zen', tracks)).toBe(true);
    const p = usePlayerStore.getState();
    expect([p.currentTrack?.id, p.playlist.map((t) => t.id), p.isPlaying]).toEqual([3, [3, 5], true]);
    expect(useControllerStore.getState().slot).toEqual({ playlistId: 'zen', tracks });
  });

  it('starts nothing when every track of the slot is banned', () => {
    bannedTracksStore.set([1, 3, 5]);
    expect(playScheduledSlot('zen', tracks)).toBe(false);
    expect(usePlayerStore.getState().isPlaying).toBe(false);
  });

  it.each<[string, () => void, boolean]>([
    ['the same slot carries on', () => {}, true],
    ['a slot let go of is not carried on', releaseScheduledSlot, false],
  ])('after a silent hour: %s', (_name, meanwhile, resumes) => {
    playScheduledSlot('zen', tracks);
    silenceForSchedule();
    meanwhile();
    expect(resumeScheduledSlot('zen')).toBe(resumes);
    expect(resumeScheduledSlot('other')).toBe(false);
    expect(usePlayerStore.getState().isPlaying).toBe(resumes);
  });

  it('a silent hour before the player is mounted leaves nothing for a login start to resume', () => {
    usePlayerStore.setState({ currentTrack: byId(1), playlist: [byId(1)], wasPlaying: true });
    silenceForSchedule();
    expect(usePlayerStore.getState()).toMatchObject({ isPlaying: false, wasPlaying: false });
  });

  it('a mounted player fades out through its own operation', () => {
    const fadeOutAndPause = vi.fn();
    useControllerStore.setState({ ops: { fadeOutAndPause } as never });
    silenceForSchedule();
    expect(fadeOutAndPause).toHaveBeenCalledOnce();
  });
});
