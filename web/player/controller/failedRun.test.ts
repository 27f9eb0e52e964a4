// Tracks that cannot be read (a broken catalog, a failing disk): the player
// moves on, records none as completed, and stops after a short run of them
// with a notice instead of racing through the list.
import type { Track } from '@/catalog';
import { useControllerStore } from './controllerStore';
import { MAX_FAILED_RUN } from './transport';
import { playerRig, fakeTimersForRig, type PlayerRig } from '../testing/playerRig';
import { byId } from '../testing/fixtureTracks';

const LIST: Track[] = [byId(1), byId(2), byId(3)];

fakeTimersForRig();

/** The active deck's track fails as a media element reports it: an error, then the end of what it could play. */
async function failActive(r: PlayerRig): Promise<void> {
  const el = r.activeEl() as unknown as { error: unknown };
  el.error = { code: 4 };
  r.transport.handleEnded(el as HTMLMediaElement);
  el.error = null; // the next source starts clean, as on a real element
  await r.advance(300);
}

describe('a run of unreadable tracks', () => {
  it(`stops after ${MAX_FAILED_RUN} tracks under repeat all, recording none as completed or skipped`, async () => {
    const r = playerRig();
    useControllerStore.setState({ repeat: 'all' });
    await r.play(LIST, 0);
    const tried: number[] = [];
    for (let i = 0; i < 10 && r.store().playing; i++) {
      tried.push(r.store().track as number);
      await failActive(r);
    }
    expect(tried).toEqual([1, 2, 3]);
    expect(r.store().playing).toBe(false);
    expect(r.reports.stopped).toEqual([MAX_FAILED_RUN]);
    expect(r.reports.events).toEqual([]);
    r.destroy();
  });

  it('starts counting again once a track has sounded', async () => {
    const r = playerRig();
    useControllerStore.setState({ repeat: 'all' });
    await r.play(LIST, 0);
    await failActive(r);
    await failActive(r);
    expect(r.store()).toMatchObject({ track: 3, playing: true });
    r.transport.noteProgress(r.activeEl() as unknown as HTMLMediaElement);
    await r.advance(2500);
    r.transport.noteProgress(r.activeEl() as unknown as HTMLMediaElement);
    await failActive(r);
    await failActive(r);
    expect(r.store()).toMatchObject({ track: 2, playing: true });
    expect(r.reports.stopped).toEqual([]);
    r.destroy();
  });
});
