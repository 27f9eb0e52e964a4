// Helpers of the player's end-to-end tests: short sine-tone tracks made with
// ffmpeg (served in place of the catalog's audio so a list plays through in
// seconds), a seeded returning shop with a restored player, launch options
// that keep Chromium's audio un-muted, and readers of the app's audio graph.
import { execFileSync } from 'node:child_process';
import { existsSync, mkdirSync, readFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import type { Page } from '@playwright/test';

/** Chromium with audible output: `headless: true` would add --mute-audio. */
export const audibleChromium = {
  headless: false,
  launchOptions: {
    executablePath: process.env.CHROMIUM_PATH ?? '/usr/bin/chromium',
    args: [
      '--headless=new',
      '--no-sandbox',
      '--disable-gpu',
      '--no-first-run',
      '--disable-background-networking',
      '--disable-component-update',
      '--autoplay-policy=no-user-gesture-required',
    ],
    ignoreDefaultArgs: ['--mute-audio'],
  },
};

const TONE_DIR = join(tmpdir(), 'tunevara-e2e-tones');

/** An MP3 of a sine tone (48 kHz stereo, −18 dBFS: the generator's own level), made once and cached in the temp folder. */
export function toneMp3(freq: number, seconds: number): Buffer {
  mkdirSync(TONE_DIR, { recursive: true });
  const file = join(TONE_DIR, `tone-${freq}-${seconds}.mp3`);
  if (!existsSync(file)) {
    execFileSync(
      'ffmpeg',
      [
        '-loglevel', 'error', '-y',
        '-f', 'lavfi', '-i', `sine=frequency=${freq}:sample_rate=48000:duration=${seconds}`,
        '-ac', '2', '-c:a', 'libmp3lame', '-b:a', '128k', file,
      ],
      { timeout: 30_000 },
    );
  }
  return readFileSync(file);
}

/** A pitch of its own for each file name. */
function pitchOf(name: string): number {
  let h = 0;
  for (const c of name) h = (h * 31 + c.charCodeAt(0)) % 997;
  return 220 + (h % 40) * 11;
}

/**
 * Serves every `/audio/*.mp3` as a tone, `seconds` long (per file name or default),
 * of its own pitch or of the one `pitch` gives.
 */
export async function routeToneAudio(page: Page, seconds = 8, perFile: Record<string, number> = {}, pitch = pitchOf): Promise<void> {
  await page.route('**/audio/*.mp3', async (route) => {
    const name = new URL(route.request().url()).pathname.split('/').pop()!;
    const body = toneMp3(pitch(name), perFile[name] ?? seconds);
    // Byte ranges, as a real server answers them: media elements seek with them.
    const range = /bytes=(\d*)-(\d*)/.exec(route.request().headers()['range'] ?? '');
    if (range && (range[1] || range[2])) {
      const start = range[1] ? Number(range[1]) : Math.max(0, body.length - Number(range[2]));
      const end = range[1] && range[2] ? Math.min(Number(range[2]), body.length - 1) : body.length - 1;
      await route.fulfill({
        status: 206,
        body: body.subarray(start, end + 1),
        headers: {
          'content-type': 'audio/mpeg',
          'accept-ranges': 'bytes',
          'content-range': `bytes ${start}-${end}/${body.length}`,
        },
      });
      return;
    }
    await route.fulfill({ status: 200, body, headers: { 'content-type': 'audio/mpeg', 'accept-ranges': 'bytes' } });
  });
}

export interface SeedPlayer {
  trackIds: number[];
  index?: number;
  currentTime?: number;
  volume?: number;
  crossfade?: number;
}

/**
 * A returning shop (first-run dialogs done) whose player holds a list, restored at
 * start. Catalog records are revived by id, so ids are enough.
 */
export async function seedPlayer(page: Page, seed: SeedPlayer): Promise<void> {
  const index = seed.index ?? 0;
  const values: Record<string, string> = {
    'tunevara:ai-disclosure-acknowledged-v1': 'true',
    'tunevara:onboarded': JSON.stringify({ businessType: 'restaurant', moods: ['chill'], completedAt: 1 }),
    'tunevara:player-tour-completed-v1': '1',
    'tunevara:playlist-tour-completed-v1': '1',
    'tunevara:settings': JSON.stringify({ crossfadeDuration: seed.crossfade ?? 1 }),
    'tunevara:player': JSON.stringify({
      state: {
        currentTrack: { id: seed.trackIds[index] },
        playlist: seed.trackIds.map((id) => ({ id })),
        currentTrackIndex: index,
        currentTime: seed.currentTime ?? 0,
        volume: seed.volume ?? 0.7,
      },
      version: 0,
    }),
  };
  const flag = `__player-seeded-${Math.random().toString(36).slice(2)}`;
  await page.addInitScript(
    ({ seed: s, flag: f }) => {
      const w = window as unknown as Record<string, unknown>;
      // Test seams: the app hands its graph and actions to these when they exist.
      w.__TUNEVARA_AUDIO_PROBE__ = (g: unknown) => (w.__audio = g);
      w.__TUNEVARA_PLAYER_PROBE__ = (p: unknown) => (w.__player = p);
      if (sessionStorage.getItem(f)) return;
      sessionStorage.setItem(f, '1');
      for (const [key, value] of Object.entries(s)) localStorage.setItem(key, value);
    },
    { seed: values, flag },
  );
}

export interface DeckState {
  deck: string;
  paused: boolean;
  time: number;
  duration: number;
  file: string;
}

export async function decks(page: Page): Promise<DeckState[]> {
  return page.evaluate(() =>
    [...document.querySelectorAll<HTMLAudioElement>('audio[data-deck]')].map((a) => ({
      deck: a.dataset.deck ?? '',
      paused: a.paused,
      time: a.currentTime,
      duration: Number.isFinite(a.duration) ? a.duration : 0,
      file: a.dataset.file ?? '',
    })),
  );
}

/** Engine snapshot plus the two deck gains as the audio clock has them now. */
export async function engineState(page: Page): Promise<{ activeIndex: number; crossfading: boolean; gainA: number; gainB: number; ctxState: string }> {
  return page.evaluate(() => {
    const g = (window as unknown as { __audio?: Record<string, { current: unknown }> & { engine: { getSnapshot(): { activeIndex: number; crossfading: boolean } }; ctx: AudioContext } }).__audio;
    if (!g) return { activeIndex: -1, crossfading: false, gainA: -1, gainB: -1, ctxState: 'none' };
    const snap = g.engine.getSnapshot();
    return {
      activeIndex: snap.activeIndex,
      crossfading: snap.crossfading,
      gainA: (g.gainARef.current as GainNode).gain.value,
      gainB: (g.gainBRef.current as GainNode).gain.value,
      ctxState: g.ctx.state,
    };
  });
}

/** Calls one of the player's actions by name (test seam), with tracks given by id. */
export async function playerAction(page: Page, name: string, ...trackIds: number[]): Promise<void> {
  await page.evaluate(
    ({ name: n, ids }) => {
      const p = (window as unknown as { __player: { actions: Record<string, (...a: unknown[]) => void>; catalog: { id: number }[] } }).__player;
      const tracks = ids.map((id) => p.catalog.find((t) => t.id === id));
      p.actions[n](...tracks);
    },
    { name, ids: trackIds },
  );
}

export async function storedPlayerState(page: Page): Promise<{ currentTrack: { id: number } | null; playlist: { id: number }[]; currentTrackIndex: number; currentTime: number; volume: number } | null> {
  return page.evaluate(() => {
    const raw = localStorage.getItem('tunevara:player');
    return raw ? JSON.parse(raw).state : null;
  });
}
