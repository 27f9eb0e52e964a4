// The ten-band equaliser's fixed shape: band centres, gain range, presets, and
// the rules that turn whatever is stored into ten usable gains.
import { z } from 'zod';
import { finiteNumber } from '@/shared/stored-schema';

export const EQ_FREQUENCIES = [32, 64, 125, 250, 500, 1000, 2000, 4000, 8000, 16000] as const;
export const EQ_BAND_COUNT = EQ_FREQUENCIES.length;
export const EQ_MIN_DB = -12;
export const EQ_MAX_DB = 12;
export const EQ_STEP_DB = 0.5;
/** Every band is a peaking filter of this quality factor. */
export const EQ_Q = 1;

export const EQ_PRESETS = {
  flat: [0, 0, 0, 0, 0, 0, 0, 0, 0, 0],
  cafe: [2, 2, 1, 1, 1, 1, 1, 1, 1, 1],
  restaurant: [3, 3, 2, 1, -1, -1, 1, 2, 2, 2],
  bar: [5, 5, 3, 2, 0, 0, 1, 2, 3, 3],
} as const satisfies Record<string, readonly number[]>;

export type EqPresetName = keyof typeof EQ_PRESETS;
/** The current preset: a preset's name, or `custom` once a single band was moved. */
export type EqPreset = EqPresetName | 'custom';

export const EQ_PRESET_NAMES = Object.keys(EQ_PRESETS) as EqPresetName[];

export function isPresetName(name: unknown): name is EqPresetName {
  return typeof name === 'string' && Object.prototype.hasOwnProperty.call(EQ_PRESETS, name);
}

export function flatGains(): number[] {
  return [...EQ_PRESETS.flat];
}

/** A gain in range; anything that is not a finite number counts as 0 dB. */
export function clampGain(gain: unknown): number {
  if (typeof gain !== 'number' || !Number.isFinite(gain)) return 0;
  return Math.min(EQ_MAX_DB, Math.max(EQ_MIN_DB, gain));
}

/**
 * Stored gains as the filters take them: exactly ten numbers, clamped. Anything
 * else is refused as a whole (half a curve would colour the sound): flat.
 */
export const storedGains = z.array(finiteNumber).length(EQ_BAND_COUNT).transform((gains) => gains.map(clampGain));

export function parseGains(raw: unknown): number[] {
  return storedGains.safeParse(raw).data ?? flatGains();
}

/** "32Hz" … "500Hz", then "1kHz" … "16kHz". */
export function frequencyLabel(hz: number): string {
  return hz >= 1000 ? `${hz / 1000}kHz` : `${hz}Hz`;
}

/** "+3", "0", "-1.5": a plus sign when positive. */
export function gainLabel(db: number): string {
  return db > 0 ? `+${db}` : `${db}`;
}

/** "Flat", "Cafe", "Restaurant", "Bar". */
export function presetLabel(name: EqPresetName): string {
  return name.charAt(0).toUpperCase() + name.slice(1);
}
