// What the player and the graph provider use of an engine. Two engines offer
// it: `AudioEngine` (Web Audio, in browsers) and `NativeAudioEngine` (the
// desktop host's own audio, driven over the bridge).
import type { AudioEngine } from './AudioEngine';

export type PlayerEngine = Pick<
  AudioEngine,
  | 'loadAndPlay'
  | 'pause'
  | 'resume'
  | 'seek'
  | 'skipNow'
  | 'applySkipRamp'
  | 'assignSource'
  | 'setCrossfadeDuration'
  | 'crossfadeDuration'
  | 'setVolume'
  | 'scheduleCrossfadeToCb'
  | 'startScheduler'
  | 'stopScheduler'
  | 'subscribe'
  | 'getSnapshot'
  | 'destroy'
  | 'onCrossfadeComplete'
  | 'startCrossfadeTo'
  | 'deckElement'
>;
