// The host's native audio engine: thin wrappers over its plugin:audio commands
// and the names of the events it sends. Decks are 0 and 1; every load answers
// the deck and its generation number, and every event carries both, so a late
// event of a replaced track can be told apart.
import { invoke, listen, type HostEvent, type UnlistenFn } from './bridge';

declare global {
  interface Window {
    __TUNEVARA_NATIVE_AUDIO__?: boolean;
  }
}

/** True when the host plays the sound itself (set by the host before the page's scripts). */
export function hasNativeAudio(): boolean {
  return typeof window !== 'undefined' && window.__TUNEVARA_NATIVE_AUDIO__ === true;
}

export type NativeDeckIndex = 0 | 1;

export interface DeckTag {
  deck: NativeDeckIndex;
  gen: number | null;
}

export interface OutputDeviceInfo {
  id: string;
  name: string;
}

export interface NativeDeckState {
  deck: NativeDeckIndex;
  gen: number;
  state: 'empty' | 'loading' | 'ready' | 'playing' | 'paused' | 'fading-out' | 'ended' | 'failed';
  address: string;
  duration: number;
  position: number;
}

export interface NativeAudioState {
  active: NativeDeckIndex;
  output: { lost: boolean; sink: string; fallback: boolean };
  crossfade: number;
  crossfading: boolean;
  armed: NativeDeckIndex | null;
  decks: NativeDeckState[];
}

export const nativeAudio = {
  load: (deck: NativeDeckIndex, address: string, position = 0, play = false) =>
    invoke<DeckTag>('plugin:audio|load', { deck, address, position, play }),
  play: (deck: NativeDeckIndex) => invoke<null>('plugin:audio|play', { deck }),
  pause: (deck: NativeDeckIndex) => invoke<null>('plugin:audio|pause', { deck }),
  seek: (deck: NativeDeckIndex, position: number) => invoke<null>('plugin:audio|seek', { deck, position }),
  /** Hands the next track over ahead of time; null takes it back. */
  arm: (address: string | null) => invoke<DeckTag>('plugin:audio|arm', { address }),
  skip: () => invoke<null>('plugin:audio|skip'),
  /** A running crossfade goes back: the outgoing track to full level, the incoming one stops. */
  cancelFade: () => invoke<DeckTag & { cancelled: boolean }>('plugin:audio|cancel_fade'),
  setVolume: (volume: number) => invoke<null>('plugin:audio|set_volume', { volume }),
  setCrossfade: (seconds: number) => invoke<null>('plugin:audio|set_crossfade', { seconds }),
  setEqualizer: (gains: number[]) => invoke<null>('plugin:audio|set_equalizer', { gains }),
  outputDevices: () => invoke<OutputDeviceInfo[]>('plugin:audio|output_devices'),
  setOutputDevice: (id: string) => invoke<null>('plugin:audio|set_output_device', { id }),
  state: () => invoke<NativeAudioState>('plugin:audio|state'),
};

export type NativeAudioCommands = typeof nativeAudio;

export const AUDIO_EVENTS = {
  loaded: 'audio:loaded',
  position: 'audio:position',
  crossfadeStarted: 'audio:crossfade-started',
  crossfadeCompleted: 'audio:crossfade-completed',
  ended: 'audio:ended',
  error: 'audio:error',
  level: 'audio:level',
  deviceLost: 'audio:device-lost',
  /** The sound server or the sink failed: every track waits where it stands until the output is back. */
  outputLost: 'audio:output-lost',
  outputRestored: 'audio:output-restored',
  /** The preferred sink did not connect: another one plays (its name in `sink`). */
  outputFallback: 'audio:output-fallback',
} as const;

export type AudioEventName = (typeof AUDIO_EVENTS)[keyof typeof AUDIO_EVENTS];

export interface AudioEventPayload {
  deck?: NativeDeckIndex;
  gen?: number;
  [field: string]: unknown;
}

/** Listens to every audio event of the host; resolves to the function that stops listening. */
export async function listenAudioEvents(
  handler: (name: AudioEventName, payload: AudioEventPayload) => void,
): Promise<UnlistenFn> {
  const names = Object.values(AUDIO_EVENTS).filter((n) => n !== AUDIO_EVENTS.level);
  const offs = await Promise.all(
    names.map((name) => listen<AudioEventPayload>(name, (e: HostEvent<AudioEventPayload>) => handler(name, e.payload))),
  );
  return () => offs.forEach((off) => off());
}
