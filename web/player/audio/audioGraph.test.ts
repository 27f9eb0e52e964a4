// The graph over the deck elements survives React's development remount (the
// same elements detached and attached again in one turn): a media element can
// never feed a second context, so a rebuilt graph would be silent.
import { FakeAudioContext } from '../testing/fakeAudio';
import { attachDecks, graph, teardownGraph } from './audioGraph';

class GraphContext extends FakeAudioContext {
  static made: GraphContext[] = [];
  connected = new Set<unknown>();
  constructor() {
    super();
    GraphContext.made.push(this);
  }
  createMediaElementSource(el: unknown) {
    if ((el as { __ctx?: unknown }).__ctx) throw new DOMException('already connected', 'InvalidStateError');
    (el as { __ctx?: unknown }).__ctx = this;
    return { connect() {} };
  }
  createBiquadFilter() {
    return { type: '', frequency: { value: 0 }, Q: { value: 0 }, gain: { value: 0 }, connect() {} };
  }
  createAnalyser() {
    return { fftSize: 0, smoothingTimeConstant: 0, connect() {} };
  }
  get destination() {
    return {};
  }
}

beforeEach(() => {
  vi.useFakeTimers();
  GraphContext.made = [];
  vi.stubGlobal('AudioContext', GraphContext);
});
afterEach(() => {
  teardownGraph();
  vi.unstubAllGlobals();
  vi.useRealTimers();
});

describe('audio graph lifetime', () => {
  it('keeps its context when the same decks come back in the same turn', async () => {
    const a = document.createElement('audio');
    const b = document.createElement('audio');
    attachDecks(a, b);
    const ctx = graph.ctxRef.current as unknown as GraphContext;
    expect(ctx).toBeTruthy();
    attachDecks(null, null);
    attachDecks(a, b);
    await vi.advanceTimersByTimeAsync(10);
    expect(graph.ctxRef.current).toBe(ctx);
    expect(ctx.state).toBe('running');
    expect(GraphContext.made).toHaveLength(1);
    expect(graph.engineRef.current).not.toBeNull();
  });

  it('closes the context when the decks really go', async () => {
    const a = document.createElement('audio');
    const b = document.createElement('audio');
    attachDecks(a, b);
    const ctx = graph.ctxRef.current as unknown as GraphContext;
    attachDecks(null, null);
    await vi.advanceTimersByTimeAsync(10);
    expect(ctx.state).toBe('closed');
    expect(graph.ctxRef.current).toBeNull();
  });
});
