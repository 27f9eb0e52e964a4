// The one audio-processing graph of the run and its engine. The graph is built
// as soon as both deck elements exist (not only when a track was restored), so
// crossfades work from the first track of every run:
//
//   deck a → source → gain A (1) ┐
//                                ├→ equaliser (10 peaking filters) → high-pass 5 Hz → master gain → analyser → output
//   deck b → source → gain B (0) ┘
//
// The equaliser is part of the graph from the start, at the stored gains, so a
// shop's preset is heard from the first note of every run; it then follows the
// equaliser store with short ramps.
//
// It lives at module level because the decks are owned by the player, which stays
// mounted for the whole life of the page; the provider only exposes it.
//
// Inside a desktop host that plays sound natively there is no graph in the page:
// the decks are NativeDecks and the engine drives the host's audio.
import { hasNativeAudio, nativeAudio } from '@/desktop';
import { equalizerStore } from '../equalizer/equalizerStore';
import { createEqualizerChain, rampEqualizerGains } from '../equalizer/webEqualizer';
import { AudioEngine } from './AudioEngine';
import { deckMedia } from './deckMedia';
import type { PlayerEngine } from './engine';
import { NativeAudioEngine } from './native/NativeAudioEngine';
import { NativeDeck } from './native/NativeDeck';

type Ref<T> = { current: T };

export interface AudioGraphRefs {
  audioRefA: Ref<HTMLAudioElement | null>;
  audioRefB: Ref<HTMLAudioElement | null>;
  ctxRef: Ref<AudioContext | null>;
  gainARef: Ref<GainNode | null>;
  gainBRef: Ref<GainNode | null>;
  masterHighpassRef: Ref<BiquadFilterNode | null>;
  masterLufsGainRef: Ref<GainNode | null>;
  analyserRef: Ref<AnalyserNode | null>;
  eqFiltersRef: Ref<BiquadFilterNode[]>;
  crossfadeDurationRef: Ref<number>;
  engineRef: Ref<PlayerEngine | null>;
}

export const graph: AudioGraphRefs = {
  audioRefA: { current: null },
  audioRefB: { current: null },
  ctxRef: { current: null },
  gainARef: { current: null },
  gainBRef: { current: null },
  masterHighpassRef: { current: null },
  masterLufsGainRef: { current: null },
  analyserRef: { current: null },
  eqFiltersRef: { current: [] },
  crossfadeDurationRef: { current: 3 },
  engineRef: { current: null },
};

let version = 0;
const listeners = new Set<() => void>();
function changed() {
  version++;
  for (const l of [...listeners]) l();
}
export function subscribeGraph(l: () => void): () => void {
  listeners.add(l);
  return () => listeners.delete(l);
}
export const graphVersion = () => version;

let gestureCleanup: (() => void) | null = null;

function audioContextClass(): typeof AudioContext | null {
  if (typeof window === 'undefined') return null;
  const w = window as unknown as { AudioContext?: typeof AudioContext; webkitAudioContext?: typeof AudioContext };
  return w.AudioContext ?? w.webkitAudioContext ?? null;
}

/** Builds the graph once, when both decks exist and the platform offers an audio context. */
export function initGraph(): void {
  const a = graph.audioRefA.current;
  const b = graph.audioRefB.current;
  if (graph.ctxRef.current || !a || !b) return;
  if (a instanceof NativeDeck && b instanceof NativeDeck) {
    if (!graph.engineRef.current) {
      // Sent before the engine exists, so before any track is loaded.
      sendNativeEqualizer();
      const engine = new NativeAudioEngine(a, b);
      engine.setCrossfadeDuration(graph.crossfadeDurationRef.current);
      graph.engineRef.current = engine;
    }
    announceToProbe();
    changed();
    return;
  }
  const AC = audioContextClass();
  if (AC) {
    try {
      const ctx = new AC({ latencyHint: 'playback', sampleRate: 48000 });
      const srcA = ctx.createMediaElementSource(a);
      const srcB = ctx.createMediaElementSource(b);
      const gainA = ctx.createGain();
      const gainB = ctx.createGain();
      gainA.gain.value = 1;
      gainB.gain.value = 0;
      const eq = createEqualizerChain(ctx, equalizerStore.get().gains);
      const hp = ctx.createBiquadFilter();
      hp.type = 'highpass';
      hp.frequency.value = 5;
      hp.Q.value = 0.707;
      const master = ctx.createGain();
      master.gain.value = 1;
      const analyser = ctx.createAnalyser();
      analyser.fftSize = 256;
      analyser.smoothingTimeConstant = 0.8;
      srcA.connect(gainA);
      srcB.connect(gainB);
      gainA.connect(eq[0]);
      gainB.connect(eq[0]);
      eq[eq.length - 1].connect(hp);
      hp.connect(master);
      master.connect(analyser);
      analyser.connect(ctx.destination);
      graph.ctxRef.current = ctx;
      graph.gainARef.current = gainA;
      graph.gainBRef.current = gainB;
      graph.eqFiltersRef.current = eq;
      graph.masterHighpassRef.current = hp;
      graph.masterLufsGainRef.current = master;
      graph.analyserRef.current = analyser;
      listenFirstGesture(ctx);
    } catch (error) {
      console.error('[AudioGraphContext] AudioContext init failed:', error);
    }
  }
  if (!graph.engineRef.current) {
    try {
      // Without a context the engine still runs, switching decks hard at each end.
      const engine = new AudioEngine(a, b, graph.ctxRef.current, graph.gainARef.current, graph.gainBRef.current, {
        sources: deckMedia,
        analyser: graph.analyserRef.current,
      });
      engine.setCrossfadeDuration(graph.crossfadeDurationRef.current);
      graph.engineRef.current = engine;
    } catch (error) {
      console.error('[AudioGraphContext] AudioEngine init failed:', error);
    }
  }
  announceToProbe();
  changed();
}

function sendNativeEqualizer() {
  nativeAudio
    .setEqualizer([...equalizerStore.get().gains])
    .catch((error: unknown) => console.warn('[useEqualizer] native equaliser failed:', error));
}

/** The graph follows the equaliser's settings, whoever changes them. */
function followEqualizer() {
  const ctx = graph.ctxRef.current;
  const filters = graph.eqFiltersRef.current;
  if (ctx && filters.length) rampEqualizerGains(ctx, filters, equalizerStore.get().gains);
  else if (graph.engineRef.current instanceof NativeAudioEngine) sendNativeEqualizer();
}
equalizerStore.subscribe(followEqualizer);

// Test and benchmark seam: a probe function that only their scripts define
// receives the graph when it is built, or when they ask with 'tunevara:probe'.
function announceToProbe() {
  if (typeof window === 'undefined') return;
  const probe = (window as unknown as { __TUNEVARA_AUDIO_PROBE__?: (g: unknown) => void }).__TUNEVARA_AUDIO_PROBE__;
  if (typeof probe !== 'function' || !graph.engineRef.current) return;
  try {
    probe({ ...graph, ctx: graph.ctxRef.current, engine: graph.engineRef.current });
  } catch {
    /* ignored */
  }
}
if (typeof window !== 'undefined') window.addEventListener('tunevara:probe', announceToProbe);

/** The first click, touch or key press resumes a context the platform left suspended. */
function listenFirstGesture(ctx: AudioContext) {
  gestureCleanup?.();
  const kinds = ['click', 'touchstart', 'keydown'] as const;
  const handlers = kinds.map((kind) => {
    const h = () => {
      document.removeEventListener(kind, h, true);
      if (ctx.state === 'suspended') ctx.resume().catch(() => {});
    };
    document.addEventListener(kind, h, { capture: true, once: true });
    return [kind, h] as const;
  });
  gestureCleanup = () => {
    for (const [kind, h] of handlers) document.removeEventListener(kind, h, true);
    gestureCleanup = null;
  };
}

let pendingTeardown: ReturnType<typeof setTimeout> | null = null;

/**
 * Registers the player's deck elements (null when they go) and builds the graph
 * when both exist. A media element can feed only the context it was first
 * connected to, so when the decks go the graph is torn down only if they do not
 * come back in the same turn (React's development mode unmounts and remounts
 * every component once: the same elements return and keep their graph).
 */
export function attachDecks(a: HTMLAudioElement | null, b: HTMLAudioElement | null): void {
  if (a && b && pendingTeardown && graph.audioRefA.current === a && graph.audioRefB.current === b) {
    clearTimeout(pendingTeardown);
    pendingTeardown = null;
    return;
  }
  if (!a && !b && graph.ctxRef.current) {
    if (!pendingTeardown) {
      pendingTeardown = setTimeout(() => {
        pendingTeardown = null;
        teardownGraph();
      }, 0);
    }
    return;
  }
  if (graph.audioRefA.current === a && graph.audioRefB.current === b) return;
  const built = graph.ctxRef.current || graph.engineRef.current;
  if (built && (a !== graph.audioRefA.current || b !== graph.audioRefB.current)) teardownGraph();
  graph.audioRefA.current = a;
  graph.audioRefB.current = b;
  if (a && b) initGraph();
  else changed();
}

export function setGraphCrossfade(seconds: number | undefined): void {
  const s = typeof seconds === 'number' ? seconds : 3;
  graph.crossfadeDurationRef.current = s;
  graph.engineRef.current?.setCrossfadeDuration(s);
}

export function isGraphReady(): boolean {
  return !!graph.ctxRef.current;
}

/** Whether this run's decks are the host's (native audio) rather than media elements. */
export function playsNatively(): boolean {
  return hasNativeAudio();
}

/** Destroys the engine, closes the context and empties every slot. */
export function teardownGraph(): void {
  if (pendingTeardown) clearTimeout(pendingTeardown);
  pendingTeardown = null;
  graph.engineRef.current?.destroy();
  graph.engineRef.current = null;
  const ctx = graph.ctxRef.current;
  if (ctx) ctx.close().catch(() => {});
  gestureCleanup?.();
  graph.ctxRef.current = null;
  graph.gainARef.current = null;
  graph.gainBRef.current = null;
  graph.masterHighpassRef.current = null;
  graph.masterLufsGainRef.current = null;
  graph.analyserRef.current = null;
  graph.eqFiltersRef.current = [];
  graph.audioRefA.current = null;
  graph.audioRefB.current = null;
  changed();
}
