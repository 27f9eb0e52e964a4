// The start-at-login sequence against a host whose key-value file and entry can
// each fail: the saved wish never says "yes" while the entry is gone because the
// user said no (the next launch would register it again).
import { afterEach, describe, expect, it, vi } from 'vitest';
import { applyAutostartWish, type AutostartBridge } from './autostart-wish';

type Step = 'load' | 'get' | 'set' | 'save' | 'delete' | 'enable' | 'disable';

function fakeBridge(opts: { stored?: Record<string, unknown>; fail?: Step[]; registered?: boolean }) {
  const file: Record<string, unknown> = { ...opts.stored };
  const saved: Record<string, unknown> = { ...opts.stored };
  const log: string[] = [];
  const state = { registered: opts.registered ?? false, closed: 0 };
  const step = async <T>(name: Step, run: () => T): Promise<T> => {
    log.push(name);
    if (opts.fail?.includes(name)) throw new Error(`${name} impossible`);
    return run();
  };
  const store = {
    get: (key: string) => step('get', () => file[key]) as never,
    set: (key: string, value: unknown) => step('set', () => ((file[key] = value), null)),
    delete: (key: string) => step('delete', () => delete file[key]),
    save: () => step('save', () => (Object.assign(saved, file), Object.keys(saved).forEach((k) => k in file || delete saved[k]), null)),
    close: () => ((state.closed += 1), Promise.resolve(null)),
  };
  const bridge: AutostartBridge = {
    loadStore: () => step('load', () => store),
    enable: () => step('enable', () => (state.registered = true)),
    disable: () => step('disable', () => (state.registered = false)),
  };
  return { bridge, saved, log, state };
}

afterEach(() => vi.restoreAllMocks());

describe('start at login wish', () => {
  it.each([
    ['turning off saves the wish, then removes the entry', false, true, { autostart_enabled: false }, false],
    ['turning on saves the wish, then registers the entry', true, false, { autostart_enabled: true }, true],
  ])('%s', async (_n, wish, before, saved, registered) => {
    const f = fakeBridge({ stored: { first_run_done: true }, registered: before });
    await applyAutostartWish(wish, f.bridge);
    expect(f.log).toEqual(['load', 'get', 'set', 'save', wish ? 'enable' : 'disable']);
    expect(f.saved).toEqual({ first_run_done: true, ...saved });
    expect(f.state).toEqual({ registered, closed: 1 });
  });

  it('a save that fails stops everything: the entry stays and the next launch sees no change', async () => {
    const f = fakeBridge({ stored: { autostart_enabled: true }, registered: true, fail: ['save'] });
    await expect(applyAutostartWish(false, f.bridge)).rejects.toThrow('save impossible');
    expect(f.log).not.toContain('disable');
    expect(f.state).toEqual({ registered: true, closed: 1 });
    expect(f.saved).toEqual({ autostart_enabled: true });
  });

  it.each([
    ['a refused removal puts the earlier wish back', false, { autostart_enabled: true }, { autostart_enabled: true }],
    ['a refused registration takes back a wish that was never saved', true, {}, {}],
    ['a refused registration puts back an earlier "no"', true, { autostart_enabled: false }, { autostart_enabled: false }],
  ])('%s', async (_n, wish, stored, after) => {
    const f = fakeBridge({ stored, registered: !wish, fail: [wish ? 'enable' : 'disable'] });
    await expect(applyAutostartWish(wish, f.bridge)).rejects.toThrow('impossible');
    expect(f.saved).toEqual(after);
    expect(f.state.registered).toBe(!wish);
    expect(f.state.closed).toBe(1);
  });

  it('an unreadable earlier wish does not stop the change', async () => {
    const f = fakeBridge({ registered: true, fail: ['get'] });
    await applyAutostartWish(false, f.bridge);
    expect(f.saved).toEqual({ autostart_enabled: false });
    expect(f.state.registered).toBe(false);
  });
});
