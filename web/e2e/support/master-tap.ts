// An AudioWorklet tap on the app's master (after the analyser): it records the
// programme sample-exactly, tagged with the audio clock's frame, for level and
// click measurements.
import type { Page } from '@playwright/test';

/** Installs the tap once the app's graph exists; recording starts at once. */
export async function installMasterTap(page: Page): Promise<void> {
  await page.waitForFunction(() => {
    const g = (window as unknown as { __audio?: { ctx?: AudioContext } }).__audio;
    return !!g?.ctx;
  });
  await page.evaluate(async () => {
    const w = window as unknown as {
      __audio: { ctx: AudioContext; analyserRef: { current: AudioNode } };
      __tap: { frame: number; data: Float32Array }[];
    };
    const ctx = w.__audio.ctx;
    const code =
      "class Tap extends AudioWorkletProcessor { process(inputs) { const ch = inputs[0] && inputs[0][0]; if (ch) this.port.postMessage({ frame: currentFrame, data: ch.slice(0) }); return true; } } registerProcessor('master-tap', Tap);";
    await ctx.audioWorklet.addModule(URL.createObjectURL(new Blob([code], { type: 'text/javascript' })));
    const tap = new AudioWorkletNode(ctx, 'master-tap', { numberOfInputs: 1, numberOfOutputs: 0, channelCount: 1, channelCountMode: 'explicit' });
    w.__tap = [];
    tap.port.onmessage = (e) => {
      w.__tap.push(e.data);
      if (w.__tap.length > 48_000) w.__tap.splice(0, 24_000);
    };
    w.__audio.analyserRef.current.connect(tap);
  });
}

/** The audio clock's frame now. */
export async function audioFrame(page: Page): Promise<number> {
  return page.evaluate(() => Math.round((window as unknown as { __audio: { ctx: AudioContext } }).__audio.ctx.currentTime * 48_000));
}

/** The recorded samples from `from` on, `length` of them (waits until they are there). */
export async function recorded(page: Page, from: number, length: number): Promise<number[]> {
  const handle = await page.waitForFunction(
    ({ from: f, length: n }) => {
      const chunks = (window as unknown as { __tap: { frame: number; data: Float32Array }[] }).__tap;
      const last = chunks[chunks.length - 1];
      if (!last || last.frame + last.data.length < f + n) return null;
      const out = new Array<number>(n).fill(0);
      for (const c of chunks) {
        for (let i = 0; i < c.data.length; i++) {
          const k = c.frame + i - f;
          if (k >= 0 && k < n) out[k] = c.data[i];
        }
      }
      return out;
    },
    { from, length },
    { polling: 50, timeout: 15_000 },
  );
  return (await handle.jsonValue()) as number[];
}

const db = (x: number) => 20 * Math.log10(Math.max(x, 1e-9));

/** Level of one frequency in the samples (Goertzel), in dB of a full-scale sine. */
export function toneLevelDb(samples: number[], freq: number, rate = 48_000): number {
  const w = (2 * Math.PI * freq) / rate;
  const coeff = 2 * Math.cos(w);
  let s1 = 0;
  let s2 = 0;
  for (const x of samples) {
    const s = x + coeff * s1 - s2;
    s2 = s1;
    s1 = s;
  }
  const power = s1 * s1 + s2 * s2 - coeff * s1 * s2;
  return db((2 * Math.sqrt(Math.max(power, 0))) / samples.length);
}

/** Peak of each block of `block` samples, in dB. */
export function blockPeaksDb(samples: number[], block: number): number[] {
  const out: number[] = [];
  for (let i = 0; i + block <= samples.length; i += block) {
    let p = 0;
    for (let k = i; k < i + block; k++) p = Math.max(p, Math.abs(samples[k]));
    out.push(db(p));
  }
  return out;
}
