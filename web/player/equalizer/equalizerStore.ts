// The equaliser's settings (keys tunevara:eq-preset, the name as plain text, and
// tunevara:eq-bands, a JSON list of ten gains): one module-level value, replaced on
// every change, written through, re-read when another window changes a key. The
// audio graph follows it; the settings screen writes it.
import { useSyncExternalStore } from 'react';
import { readStored, readString, writeJson, writeString } from '@/shared/persistence';
import { KEY_EQ_BANDS, KEY_EQ_PRESET } from '@/shared/storage-keys';
import { clampGain, EQ_BAND_COUNT, EQ_PRESETS, flatGains, isPresetName, storedGains, type EqPreset } from './bands';

export interface EqualizerState {
  readonly preset: EqPreset;
  readonly gains: readonly number[];
}

const LOG = '[useEqualizer]';

function readPreset(): EqPreset {
  const name = readString(KEY_EQ_PRESET);
  return name === 'custom' || isPresetName(name) ? name : 'flat';
}

function readState(): EqualizerState {
  return { preset: readPreset(), gains: readStored(KEY_EQ_BANDS, storedGains) ?? flatGains() };
}

let state: EqualizerState = readState();
const listeners = new Set<() => void>();

function replace(next: EqualizerState) {
  state = next;
  for (const l of [...listeners]) l();
}

/** Writes both keys and takes the change; a failed write keeps it for the run (the owner is told). */
function persist(next: EqualizerState) {
  if (writeString(KEY_EQ_PRESET, next.preset, LOG)) writeJson(KEY_EQ_BANDS, next.gains, LOG);
  replace(next);
}

export const equalizerStore = {
  get: (): EqualizerState => state,
  subscribe(listener: () => void): () => void {
    listeners.add(listener);
    return () => listeners.delete(listener);
  },
  /** Re-reads both keys (another window, tests). */
  reload(): void {
    const next = readState();
    if (next.preset !== state.preset || next.gains.some((g, i) => g !== state.gains[i])) replace(next);
  },
};

/** Moves one band (an index outside 0–9 is ignored); the preset becomes `custom`. */
export function setEqualizerBand(index: number, gain: number): void {
  if (!Number.isInteger(index) || index < 0 || index >= EQ_BAND_COUNT) return;
  const gains = [...state.gains];
  gains[index] = clampGain(gain);
  persist({ preset: 'custom', gains });
}

/** Takes a preset's gains (an unknown name is ignored). */
export function applyEqualizerPreset(name: string): void {
  if (!isPresetName(name)) return;
  persist({ preset: name, gains: [...EQ_PRESETS[name]] });
}

export function useEqualizer(): EqualizerState {
  return useSyncExternalStore(equalizerStore.subscribe, equalizerStore.get, equalizerStore.get);
}

if (typeof window !== 'undefined') {
  window.addEventListener('storage', (event) => {
    if (event.key === KEY_EQ_BANDS || event.key === KEY_EQ_PRESET || event.key === null) equalizerStore.reload();
  });
}
