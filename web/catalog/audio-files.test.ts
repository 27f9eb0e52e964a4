// Checks the committed catalog audio with ffprobe and by reading the file headers.
import { catalogTracks, genreList } from './index';
import { nodeChildProcess, nodeFs, publicPath } from './node-access';

const { readFileSync } = await nodeFs();
const { execFileSync } = await nodeChildProcess();

interface Probe {
  streams: { codec_name: string; sample_rate: string; channels: number }[];
  format: { format_name: string; duration: string; tags?: Record<string, string> };
}

function probe(path: string): Probe {
  const out = execFileSync(
    'ffprobe',
    ['-v', 'error', '-show_entries', 'stream=codec_name,sample_rate,channels:format=format_name,duration:format_tags', '-of', 'json', path],
    { encoding: 'utf8', timeout: 20000 },
  );
  return JSON.parse(out) as Probe;
}

const expectedSeconds: Record<string, number> = { '/audio/bossa_nova.mp3': 90, '/audio/the_trip.mp3': 374 };

describe('catalog audio files', () => {
  it.each(catalogTracks.map((t) => [t.file, t] as const))('%s', (file, track) => {
    const path = publicPath(file);
    const bytes = readFileSync(path);
    const text = (from: number, to: number) => new TextDecoder('latin1').decode(bytes.subarray(from, to));

    // ID3v2.4 tag in front: "ID3", major version 4, then a syncsafe size
    expect(text(0, 3)).toBe('ID3');
    expect(bytes[3]).toBe(4);
    const tagSize = ((bytes[6] & 0x7f) << 21) | ((bytes[7] & 0x7f) << 14) | ((bytes[8] & 0x7f) << 7) | (bytes[9] & 0x7f);
    const frame = 10 + tagSize;

    // first audio frame: MPEG-1 (version bits 11), Layer III (layer bits 01), 48 kHz (index 01)
    expect(bytes[frame]).toBe(0xff);
    expect((bytes[frame + 1] >> 1) & 0x0f).toBe(0b1101);
    expect((bytes[frame + 2] >> 2) & 0x03).toBe(1);
    // its info frame says variable bit rate ("Xing"; constant would be "Info")
    expect(text(frame, frame + 64)).toContain('Xing');

    const p = probe(path);
    expect(p.streams).toHaveLength(1);
    expect(p.streams[0]).toMatchObject({ codec_name: 'mp3', sample_rate: '48000', channels: 2 });
    expect(p.format.format_name).toBe('mp3');
    const seconds = expectedSeconds[file] ?? 100;
    expect(Math.abs(Number(p.format.duration) - seconds)).toBeLessThanOrEqual(3);

    const tags = p.format.tags ?? {};
    expect(tags.title).toBe(track.title);
    expect(tags.artist).toBe(track.artist);
    expect(tags.genre).toBe(genreList.find((g) => g.id === track.genre)?.name);
  });
});
