// The equaliser's rules (what a stored list becomes, how presets and bands
// change it) and its place in the audio graph: spliced in when the graph is
// built, at the stored gains, and moved by ramps afterwards.
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { SAVE_FAILED_TOAST } from '@/shared/persistence';
import { FakeHost } from '@/desktop/fake-host';
import { FakeAudioContext, FakeParam } from '../testing/fakeAudio';
import { attachDecks, graph, teardownGraph } from '../audio/audioGraph';
import { NativeDeck } from '../audio/native/NativeDeck';
import { clampGain, EQ_PRESETS, flatGains, frequencyLabel, gainLabel, parseGains } from './bands';
import { applyEqualizerPreset, equalizerStore, setEqualizerBand } from './equalizerStore';
import { EQ_RAMP_S } from './webEqualizer';

const FLAT = flatGains();

beforeEach(() => {
  localStorage.clear();
  equalizerStore.reload();
});

describe('stored gains', () => {
  const thousand = Array.from({ length: 1000 }, (_, i) => i % 7);
  it.each([
    ['ten gains in range', [1, 2, 3, 4, 5, 6, 7, 8, 9, 10], [1, 2, 3, 4, 5, 6, 7, 8, 9, 10]],
    ['nine values', [1, 2, 3, 4, 5, 6, 7, 8, 9], FLAT],
    ['eleven values', [1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11], FLAT],
    ['1000 values', thousand, FLAT],
    ['gains out of range are clamped to ±12 dB', [-40, 13, 12.5, -12, 12, 0, -0.5, 99, -99, 1e9], [-12, 12, 12, -12, 12, 0, -0.5, 12, -12, 12]],
    ['a text among the gains', [1, 2, 3, 4, '5', 6, 7, 8, 9, 10], FLAT],
    ['null in place of a gain', [1, 2, 3, 4, null, 6, 7, 8, 9, 10], FLAT],
    ['not a list', { 0: 1 }, FLAT],
    ['nothing', undefined, FLAT],
  ])('%s', (_n, raw, expected) => {
    expect(parseGains(raw)).toEqual(expected);
  });

  it.each([
    [5, 5], [-12.5, -12], [12.01, 12], [Number.NaN, 0], [Infinity, 0], ['3', 0],
  ])('one gain %s → %s dB', (gain, expected) => expect(clampGain(gain)).toBe(expected));

  it('labels: frequencies in Hz then kHz, gains signed', () => {
    expect([32, 500, 1000, 16000].map(frequencyLabel)).toEqual(['32Hz', '500Hz', '1kHz', '16kHz']);
    expect([3, 0, -1.5].map(gainLabel)).toEqual(['+3', '0', '-1.5']);
  });

  it.each([
    ['9 stored numbers', '[1,2,3,4,5,6,7,8,9]', 'bar', { preset: 'bar', gains: FLAT }],
    ['unparsable gains and an unknown preset', '[1,2', 'disco', { preset: 'flat', gains: FLAT }],
    ['a custom list', '[0,1,2,3,4,5,6,7,8,-20]', 'custom', { preset: 'custom', gains: [0, 1, 2, 3, 4, 5, 6, 7, 8, -12] }],
  ])('at start, %s', (_n, bands, preset, expected) => {
    localStorage.setItem('tunevara:eq-bands', bands);
    localStorage.setItem('tunevara:eq-preset', preset);
    equalizerStore.reload();
    expect(equalizerStore.get()).toEqual(expected);
  });
});

describe('presets and bands', () => {
  it('a preset then a band: the band wins and the preset becomes custom; a preset afterwards takes over again', () => {
    applyEqualizerPreset('bar');
    expect(equalizerStore.get()).toEqual({ preset: 'bar', gains: [...EQ_PRESETS.bar] });
    setEqualizerBand(4, 20);
    expect(equalizerStore.get()).toEqual({ preset: 'custom', gains: [5, 5, 3, 2, 12, 0, 1, 2, 3, 3] });
    expect(localStorage.getItem('tunevara:eq-preset')).toBe('custom');
    expect(JSON.parse(localStorage.getItem('tunevara:eq-bands')!)).toEqual([5, 5, 3, 2, 12, 0, 1, 2, 3, 3]);
    applyEqualizerPreset('restaurant');
    expect(localStorage.getItem('tunevara:eq-preset')).toBe('restaurant');
    expect(JSON.parse(localStorage.getItem('tunevara:eq-bands')!)).toEqual([...EQ_PRESETS.restaurant]);
  });

  it.each([
    ['an unknown preset', () => applyEqualizerPreset('disco')],
    ['the preset "custom" by name', () => applyEqualizerPreset('custom')],
    ['a band below 0', () => setEqualizerBand(-1, 3)],
    ['a band past 9', () => setEqualizerBand(10, 3)],
    ['a fractional band', () => setEqualizerBand(1.5, 3)],
  ])('%s changes nothing', (_n, act) => {
    applyEqualizerPreset('cafe');
    const before = equalizerStore.get();
    act();
    expect(equalizerStore.get()).toBe(before);
  });
});

// A context whose filters keep their automation, to read what the graph does.
class EqContext {
  static last: EqContext;
  currentTime = 0;
  state = 'running';
  links: [unknown, unknown][] = [];
  constructor() {
    EqContext.last = this;
  }
  private get clock() {
    return this as unknown as FakeAudioContext;
  }
  resume() {
    return Promise.resolve();
  }
  close() {
    this.state = 'closed';
    return Promise.resolve();
  }
  createMediaElementSource() {
    return this.node({});
  }
  createBiquadFilter() {
    return this.node({ type: '', frequency: new FakeParam(this.clock, 350), Q: new FakeParam(this.clock, 1), gain: new FakeParam(this.clock, 0) });
  }
  createGain() {
    return this.node({ gain: new FakeParam(this.clock, 1) });
  }
  createAnalyser() {
    return this.node({ fftSize: 0, smoothingTimeConstant: 0 });
  }
  get destination() {
    return { destination: true };
  }
  private node<T extends object>(fields: T) {
    const node = { ...fields, connect: (to: unknown) => (this.links.push([node, to]), to), disconnect() {} };
    return node;
  }
}

describe('the equaliser in a browser graph', () => {
  let ctx: EqContext;
  beforeEach(() => {
    vi.stubGlobal('AudioContext', EqContext);
  });
  afterEach(() => {
    teardownGraph();
    vi.unstubAllGlobals();
  });

  it('is spliced between the deck gains and the high-pass when the graph is built, at the stored preset', () => {
    applyEqualizerPreset('bar');
    attachDecks(document.createElement('audio'), document.createElement('audio'));
    ctx = EqContext.last;
    const eq = graph.eqFiltersRef.current;
    expect(eq.map((f) => [f.type, f.frequency.value, f.Q.value, f.gain.value])).toEqual(
      [32, 64, 125, 250, 500, 1000, 2000, 4000, 8000, 16000].map((hz, i) => ['peaking', hz, 1, EQ_PRESETS.bar[i]]),
    );
    const to = (from: unknown) => ctx.links.filter(([f]) => f === from).map(([, t]) => t);
    expect(to(graph.gainARef.current)).toEqual([eq[0]]);
    expect(to(graph.gainBRef.current)).toEqual([eq[0]]);
    for (let i = 0; i < 9; i++) expect(to(eq[i])).toEqual([eq[i + 1]]);
    expect(to(eq[9])).toEqual([graph.masterHighpassRef.current]);
  });

  it('moves a gain with a short ramp, never a step', () => {
    attachDecks(document.createElement('audio'), document.createElement('audio'));
    ctx = EqContext.last;
    ctx.currentTime = 10;
    setEqualizerBand(3, 6);
    const gain = graph.eqFiltersRef.current[3].gain as unknown as FakeParam;
    expect(gain.valueAt(10)).toBe(0);
    expect(gain.valueAt(10 + EQ_RAMP_S / 2)).toBeCloseTo(3, 5);
    expect(gain.valueAt(10 + EQ_RAMP_S)).toBe(6);
    // Only the moved band changes.
    expect((graph.eqFiltersRef.current[2].gain as unknown as FakeParam).valueAt(11)).toBe(0);
  });
});

describe('the equaliser in the desktop host', () => {
  afterEach(() => {
    teardownGraph();
    FakeHost.uninstall();
  });

  it('the stored gains reach the host before the first track is loaded', async () => {
    applyEqualizerPreset('restaurant');
    const host = new FakeHost({
      'plugin:audio|set_equalizer': () => null,
      'plugin:audio|load': (a) => ({ deck: a.deck, gen: 1 }),
      'plugin:audio|set_crossfade': () => null,
      'plugin:audio|output_devices': () => [],
    });
    host.install();
    vi.spyOn(console, 'warn').mockImplementation(() => {});
    attachDecks(new NativeDeck(0) as unknown as HTMLAudioElement, new NativeDeck(1) as unknown as HTMLAudioElement);
    await graph.engineRef.current!.assignSource('a', '/audio/jazz_cafe.mp3');
    const order = host.calls.map((c) => c.cmd).filter((c) => c === 'plugin:audio|set_equalizer' || c === 'plugin:audio|load');
    expect(order).toEqual(['plugin:audio|set_equalizer', 'plugin:audio|load']);
    expect(host.callsOf('plugin:audio|set_equalizer')[0].args).toEqual({ gains: [...EQ_PRESETS.restaurant] });
    setEqualizerBand(0, -3);
    expect(host.callsOf('plugin:audio|set_equalizer')[1].args).toEqual({ gains: [-3, 3, 2, 1, -1, -1, 1, 2, 2, 2] });
  });
});

describe('a full local storage', () => {
  it('keeps the change for the run and says it could not be saved', async () => {
    const { toast } = await import('sonner');
    const error = vi.spyOn(toast, 'error').mockImplementation(() => 'id');
    vi.spyOn(console, 'warn').mockImplementation(() => {});
    const setItem = vi.spyOn(Storage.prototype, 'setItem').mockImplementation(() => {
      throw new DOMException('full', 'QuotaExceededError');
    });
    applyEqualizerPreset('cafe');
    setItem.mockRestore();
    expect(equalizerStore.get()).toEqual({ preset: 'cafe', gains: [...EQ_PRESETS.cafe] });
    // The toast library loads on first use.
    await vi.waitFor(() =>
      expect(error).toHaveBeenCalledWith(SAVE_FAILED_TOAST, expect.objectContaining({ id: 'storage-save-failed' })),
    );
    vi.restoreAllMocks();
  });
});
