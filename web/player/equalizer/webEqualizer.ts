// The equaliser in a Web Audio graph: ten peaking filters in a chain, whose
// gains move with short linear ramps on the audio clock (a step in a filter's
// gain is heard as a click).
import { EQ_FREQUENCIES, EQ_Q } from './bands';

/** Length of a gain change, seconds. */
export const EQ_RAMP_S = 0.03;

/** Ten filters chained in band order, already at the given gains. */
export function createEqualizerChain(ctx: BaseAudioContext, gains: readonly number[]): BiquadFilterNode[] {
  const filters = EQ_FREQUENCIES.map((hz, i) => {
    const f = ctx.createBiquadFilter();
    f.type = 'peaking';
    f.frequency.value = hz;
    f.Q.value = EQ_Q;
    f.gain.value = gains[i] ?? 0;
    return f;
  });
  for (let i = 1; i < filters.length; i++) filters[i - 1].connect(filters[i]);
  return filters;
}

/** Moves each filter to its gain with a short ramp starting now. */
export function rampEqualizerGains(ctx: BaseAudioContext, filters: readonly BiquadFilterNode[], gains: readonly number[]): void {
  const now = ctx.currentTime;
  filters.forEach((f, i) => {
    const target = gains[i] ?? 0;
    const param = f.gain;
    const current = param.value;
    if (current === target) return;
    param.cancelScheduledValues(now);
    param.setValueAtTime(current, now);
    param.linearRampToValueAtTime(target, now + EQ_RAMP_S);
  });
}
