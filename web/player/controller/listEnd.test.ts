// Where a list ends, and where it must not: the whole controller (transport,
// rules, engine) over fake decks, through many track ends. A list a schedule slot
// started never ends; a person's list follows the modes; smart selection never
// runs dry; only banned tracks can stop it, and then the owner is told why.
import type { Track } from '@/catalog';
import { usePlayerStore } from '../store/playerStore';
import { useControllerStore } from './controllerStore';
import { ALL_BANNED_TEXT } from './playRequest';
import type { PlaybackMode, RepeatMode } from './rules';
import { SMART_ALL_BANNED_TEXT } from './transport';
import { playerRig, fakeTimersForRig, type PlayerRig } from '../testing/playerRig';
import { byId, fixtureTracks } from '../testing/fixtureTracks';

const LENGTH = 4;
const ENDS = 8;

fakeTimersForRig();

/** Lets the current track run into its end (and any hand-over finish). */
async function endTrack(r: PlayerRig): Promise<void> {
  r.at(LENGTH - 1.2);
  await r.advance(2000, 10);
}

interface Case {
  origin: 'slot' | 'person';
  mode: PlaybackMode;
  repeat: RepeatMode;
  list: number[];
  /** Smart selection's catalog (default: the eleven tracks). */
  catalog?: number[];
  banned?: number[];
  /** Still playing after ENDS track ends, and the tracks heard (current track after each end). */
  playing: boolean;
  heard?: number[];
  /** Every track heard belongs to these. */
  within?: number[];
  notice?: string;
}

const cases: [string, Case][] = [
  ['person, in order, repeat off: the list ends', { origin: 'person', mode: 'sequential', repeat: 'off', list: [1, 2, 3], playing: false, heard: [2, 3, 3] }],
  ['person, in order, repeat all: wraps', { origin: 'person', mode: 'sequential', repeat: 'all', list: [1, 2, 3], playing: true, heard: [2, 3, 1, 2, 3, 1, 2, 3] }],
  ['person, repeat one: the track again', { origin: 'person', mode: 'sequential', repeat: 'one', list: [1, 2, 3], playing: true, heard: [1, 1, 1, 1, 1, 1, 1, 1] }],
  ['person, shuffle: draws on', { origin: 'person', mode: 'shuffle', repeat: 'off', list: [1, 2, 3], playing: true, within: [1, 2, 3] }],
  ['person, shuffle of one track: ends', { origin: 'person', mode: 'shuffle', repeat: 'off', list: [1], playing: false }],
  ['person, smart, the pool exhausted: least recently played come back', { origin: 'person', mode: 'smart', repeat: 'off', list: [1, 2, 3], catalog: [1, 2, 3, 4], playing: true, within: [1, 2, 3, 4] }],
  ['person, smart, all but the list banned: the list comes back', { origin: 'person', mode: 'smart', repeat: 'off', list: [1, 2], banned: fixtureTracks.filter((t) => t.id > 2).map((t) => t.id), playing: true, within: [1, 2] }],
  ['person, smart, the whole catalog banned: stops and says why', { origin: 'person', mode: 'smart', repeat: 'off', list: [1, 2], catalog: [1, 2, 3], banned: [1, 2, 3], playing: false, notice: SMART_ALL_BANNED_TEXT }],
  ['slot, in order, repeat off: the slot loops', { origin: 'slot', mode: 'sequential', repeat: 'off', list: [1, 2, 3], playing: true, heard: [2, 3, 1, 2, 3, 1, 2, 3] }],
  ['slot, in order, one track: loops on it', { origin: 'slot', mode: 'sequential', repeat: 'off', list: [5], playing: true, heard: [5, 5, 5, 5, 5, 5, 5, 5] }],
  ['slot, in order, a banned track left out of every loop', { origin: 'slot', mode: 'sequential', repeat: 'off', list: [1, 2, 3], banned: [2], playing: true, heard: [3, 1, 3, 1, 3, 1, 3, 1] }],
  ['slot, repeat one: the track again', { origin: 'slot', mode: 'sequential', repeat: 'one', list: [1, 2, 3], playing: true, heard: [1, 1, 1, 1, 1, 1, 1, 1] }],
  ['slot, shuffle: draws within the slot', { origin: 'slot', mode: 'shuffle', repeat: 'off', list: [1, 2, 3], playing: true, within: [1, 2, 3] }],
  ['slot, shuffle of one track: loops on it', { origin: 'slot', mode: 'shuffle', repeat: 'off', list: [5], playing: true, heard: [5, 5, 5, 5, 5, 5, 5, 5] }],
  ['slot, smart: chooses within the slot, never the rest of the catalog', { origin: 'slot', mode: 'smart', repeat: 'off', list: [1, 3, 5], playing: true, within: [1, 3, 5] }],
  ['slot, every track banned meanwhile: stops and says why', { origin: 'slot', mode: 'sequential', repeat: 'off', list: [1, 2], banned: [1, 2], playing: false, notice: ALL_BANNED_TEXT }],
];

describe('list ends', () => {
  it.each(cases)('%s', async (_name, c) => {
    const tracks: Track[] = c.list.map(byId);
    const r = playerRig({
      trackLength: LENGTH,
      crossfade: 1,
      smart: { catalog: (c.catalog ?? fixtureTracks.map((t) => t.id)).map(byId), banned: new Set(c.banned ?? []) },
    });
    useControllerStore.setState({ mode: c.mode, repeat: c.repeat, slot: c.origin === 'slot' ? { playlistId: 'p', tracks } : null });
    await r.play(tracks, 0);
    const heard: number[] = [];
    for (let n = 0; n < ENDS && r.store().playing; n++) {
      await endTrack(r);
      heard.push(r.store().track!);
    }
    expect(r.store().playing).toBe(c.playing);
    if (c.heard) expect(heard).toEqual(c.heard);
    if (c.playing) {
      expect(heard).toHaveLength(ENDS);
      // What the store names is what sounds, at full level.
      expect(r.heard()).toEqual([{ file: byId(r.store().track!).file, gain: expect.closeTo(1, 2) }]);
    }
    for (const id of heard) {
      if (c.within) expect(c.within).toContain(id);
      expect(c.banned ?? []).not.toContain(c.playing ? id : -1);
    }
    expect(r.reports.notices).toEqual(c.notice ? [c.notice] : []);
    r.destroy();
  });

  it('a person starting a list during a slot makes it theirs: it ends by the modes', async () => {
    const r = playerRig({ trackLength: LENGTH, crossfade: 1 });
    useControllerStore.setState({ slot: { playlistId: 'p', tracks: [byId(1)] } });
    await r.play([byId(1)], 0);
    useControllerStore.setState({ slot: null }); // what the provider's playTrack does
    await endTrack(r);
    expect(r.store().playing).toBe(false);
    r.destroy();
  });
});

describe('the fade-out pause of a silent hour', () => {
  it('lowers the output over the fade, then pauses and puts the volume back', async () => {
    const r = playerRig({ trackLength: 60, crossfade: 2 });
    usePlayerStore.getState().setVolume(0.8);
    await r.play([byId(1), byId(2)], 0);
    r.transport.fadeOutAndPause();
    await r.advance(1000, 10);
    expect(r.store().playing).toBe(true);
    expect(r.a.volume).toBeGreaterThan(0.3);
    expect(r.a.volume).toBeLessThan(0.8);
    await r.advance(1200, 10);
    expect(r.store().playing).toBe(false);
    expect(r.heard()).toEqual([]);
    expect([r.a.volume, usePlayerStore.getState().volume]).toEqual([0.8, 0.8]);
    r.destroy();
  });

  it('play pressed during the fade wins: full volume, still playing', async () => {
    const r = playerRig({ trackLength: 60, crossfade: 2 });
    usePlayerStore.getState().setVolume(0.8);
    await r.play([byId(1)], 0);
    r.transport.fadeOutAndPause();
    await r.advance(1000, 10);
    usePlayerStore.getState().setIsPlaying(false);
    usePlayerStore.getState().setIsPlaying(true);
    await r.advance(2000, 10);
    expect(r.store().playing).toBe(true);
    expect(r.a.volume).toBe(0.8);
    r.destroy();
  });
});
