// Public face of the player room: the shell and the screens import only from here.
export { PlayerProvider } from './PlayerProvider';
export {
  usePlayerState,
  usePlayerActions,
  usePlayer,
  type PlayerStateValue,
  type PlayerActionsValue,
} from './player-context';
export { AudioGraphProvider, AudioGraphContext, useAudioGraph, type AudioGraphContextValue } from './AudioGraphProvider';
export { PlayerBar } from './views/PlayerBar';
export { MiniPlayer } from './views/MiniPlayer';
export { usePlayerStore } from './store/playerStore';
export { ALL_BANNED_TEXT } from './controller/playRequest';
export { usePlayHistory } from './store/playHistory';
export { useControllerStore } from './controller/controllerStore';
export {
  playScheduledSlot,
  resumeScheduledSlot,
  silenceForSchedule,
  releaseScheduledSlot,
} from './controller/scheduledPlay';
export { AudioEngine } from './audio/AudioEngine';
export type { PlaybackEngine, EngineSnapshot, EngineState, StartOutcome } from './audio/engine';
export {
  useSilenceIncidents,
  clearSilenceIncidents,
  type SilenceIncident,
  type SilenceCause,
  type SilenceRepair,
} from './watchdog/incidents';
export { useAudioCrossfade } from './audio/useAudioCrossfade';
export { useAudioOutput } from './audio/useAudioOutput';
export { useWakeLock } from './views/useWakeLock';
export { useCoverPalette } from './views/useCoverPalette';
export { pickSmartNext, buildSmartList, buildMoodArc, currentDaypart, type Daypart } from './smart/smartNext';
export {
  EQ_FREQUENCIES,
  EQ_MIN_DB,
  EQ_MAX_DB,
  EQ_STEP_DB,
  EQ_PRESET_NAMES,
  frequencyLabel,
  gainLabel,
  presetLabel,
  type EqPreset,
  type EqPresetName,
} from './equalizer/bands';
export { useEqualizer, setEqualizerBand, applyEqualizerPreset, type EqualizerState } from './equalizer/equalizerStore';
