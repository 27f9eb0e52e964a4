// A small stand-in for the Web Audio graph and media elements, with a clock the
// test moves: the audio clock advances in render blocks like a real context.

type ParamEvent =
  | { kind: 'set'; time: number; value: number }
  | { kind: 'target'; time: number; target: number; tc: number }
  | { kind: 'curve'; time: number; curve: Float32Array; duration: number }
  | { kind: 'linear'; time: number; value: number };

export class FakeParam {
  events: ParamEvent[] = [];
  constructor(
    private readonly ctx: FakeAudioContext,
    public defaultValue: number,
  ) {}

  get value(): number {
    return this.valueAt(this.ctx.currentTime);
  }
  set value(v: number) {
    this.events = [{ kind: 'set', time: 0, value: v }];
  }

  setValueAtTime(value: number, time: number) {
    this.insert({ kind: 'set', time, value });
    return this;
  }
  setTargetAtTime(target: number, time: number, tc: number) {
    this.insert({ kind: 'target', time, target, tc });
    return this;
  }
  setValueCurveAtTime(curve: Float32Array | number[], time: number, duration: number) {
    for (const e of this.events) {
      if (e.time > time && e.time < time + duration) throw new DOMException('overlap', 'NotSupportedError');
    }
    this.insert({ kind: 'curve', time, curve: Float32Array.from(curve), duration });
    return this;
  }
  linearRampToValueAtTime(value: number, time: number) {
    this.insert({ kind: 'linear', time, value });
    return this;
  }
  cancelScheduledValues(time: number) {
    const held = this.valueAt(time);
    this.events = this.events.filter((e) => e.time < time);
    // A real param holds the value it had reached; model it as a set at the cancel time
    // only when earlier events still shape it.
    if (!this.events.length) this.events.push({ kind: 'set', time: 0, value: held });
    return this;
  }

  private insert(e: ParamEvent) {
    this.events.push(e);
    this.events.sort((x, y) => x.time - y.time);
  }

  /** The automation's value at audio time t. */
  valueAt(t: number): number {
    let v = this.defaultValue;
    const evs = this.events;
    for (let i = 0; i < evs.length; i++) {
      const e = evs[i];
      if (e.time > t) {
        if (e.kind === 'linear') {
          const prevTime = i > 0 ? evs[i - 1].time : 0;
          const span = e.time - prevTime;
          return span > 0 ? v + ((e.value - v) * (t - prevTime)) / span : e.value;
        }
        break;
      }
      const until = Math.min(t, i + 1 < evs.length ? evs[i + 1].time : t);
      switch (e.kind) {
        case 'set':
        case 'linear':
          v = e.value;
          break;
        case 'target':
          v = e.target + (v - e.target) * Math.exp(-(until - e.time) / e.tc);
          break;
        case 'curve': {
          const x = Math.min(1, Math.max(0, (until - e.time) / e.duration));
          const pos = x * (e.curve.length - 1);
          const k = Math.floor(pos);
          const frac = pos - k;
          v = k + 1 < e.curve.length ? e.curve[k] * (1 - frac) + e.curve[k + 1] * frac : e.curve[e.curve.length - 1];
          break;
        }
      }
    }
    return v;
  }

  lastEvent(): ParamEvent | undefined {
    return this.events[this.events.length - 1];
  }
}

export class FakeGain {
  gain: FakeParam;
  constructor(ctx: FakeAudioContext, initial: number) {
    this.gain = new FakeParam(ctx, initial);
  }
  connect() {}
  disconnect() {}
}

export class FakeAudioContext {
  sampleRate = 48000;
  state: 'running' | 'suspended' | 'closed' = 'running';
  /** Audio clock, advanced by the test in whole render blocks. */
  currentTime = 0;
  resumeCalls = 0;
  resume() {
    this.resumeCalls++;
    if (this.state !== 'closed') this.state = 'running';
    return Promise.resolve();
  }
  suspend() {
    if (this.state !== 'closed') this.state = 'suspended';
    return Promise.resolve();
  }
  close() {
    this.state = 'closed';
    return Promise.resolve();
  }
  createGain() {
    return new FakeGain(this, 1);
  }
}

export class FakeAudio {
  dataset: Record<string, string> = {};
  duration = NaN;
  currentTime = 0;
  paused = true;
  ended = false;
  volume = 1;
  playCalls = 0;
  /** What the next play() does: resolve, or reject with an error of that name. */
  nextPlay: 'ok' | { reject: string } | 'pending' = 'ok';
  pendingPlay: { resolve: () => void; reject: (e: unknown) => void } | null = null;
  private attrs = new Map<string, string>();
  private listeners = new Map<string, Set<() => void>>();
  srcHistory: string[] = [];

  get src() {
    return this.attrs.get('src') ?? '';
  }
  set src(v: string) {
    this.attrs.set('src', v);
    this.srcHistory.push(v);
    this.currentTime = 0;
    this.duration = NaN;
    this.paused = true;
    this.ended = false;
    this.stalled = false;
  }
  getAttribute(name: string) {
    return this.attrs.get(name) ?? null;
  }
  removeAttribute(name: string) {
    this.attrs.delete(name);
    if (name === 'src') {
      this.duration = NaN;
      this.currentTime = 0;
    }
  }
  load() {}
  /** Fault injection: the element claims to play but its clock stands still. */
  stalled = false;
  play(): Promise<void> {
    this.playCalls++;
    if (this.ended) {
      this.ended = false;
      this.currentTime = 0;
    }
    const mode = this.nextPlay;
    this.nextPlay = 'ok';
    if (mode === 'ok') {
      this.paused = false;
      return Promise.resolve();
    }
    if (mode === 'pending') {
      return new Promise((resolve, reject) => {
        this.pendingPlay = {
          resolve: () => {
            this.paused = false;
            resolve();
          },
          reject,
        };
      });
    }
    return Promise.reject(new DOMException('play failed', mode.reject));
  }
  pause() {
    this.paused = true;
  }
  addEventListener(type: string, cb: () => void) {
    if (!this.listeners.has(type)) this.listeners.set(type, new Set());
    this.listeners.get(type)!.add(cb);
  }
  removeEventListener(type: string, cb: () => void) {
    this.listeners.get(type)?.delete(cb);
  }
  dispatch(type: string) {
    for (const cb of [...(this.listeners.get(type) ?? [])]) cb();
  }
}

/** The master analyser: the sum of what the playing decks send through their gains. */
export class FakeAnalyser {
  fftSize = 256;
  constructor(
    private readonly ctx: FakeAudioContext,
    private readonly decks: () => { el: FakeAudio; gain: FakeGain }[],
    /** The programme's peak at full gain. */
    private readonly peak = 0.5,
  ) {}
  level(): number {
    if (this.ctx.state !== 'running') return 0;
    let sum = 0;
    for (const { el, gain } of this.decks()) {
      if (!el.paused && !el.stalled && el.getAttribute('src')) sum += this.peak * gain.gain.valueAt(this.ctx.currentTime);
    }
    return sum;
  }
  getFloatTimeDomainData(out: Float32Array) {
    out.fill(0);
    out[0] = this.level();
  }
}
