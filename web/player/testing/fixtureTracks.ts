// The built-in catalog's eleven tracks, as a mutable list and by id, for unit tests.
import { catalogTracks, type Track } from '@/catalog';

export const fixtureTracks: Track[] = [...catalogTracks];

export const byId = (id: number): Track => fixtureTracks.find((t) => t.id === id)!;
