// The root error page's way out of a start that fails every time: the interface's
// own records are cleared, never what the shop owns (likes, playlists, schedule,
// player state, business and identity, device, employee PIN).
import { removeKey } from '@/shared/persistence';
import { KEY_RECENT_SEARCHES, KEY_UI } from '@/shared/storage-keys';
import { resetAppearance } from '@/settings/settings-store';

/** Keys that only remember how the interface looked: the last opened playlist, the recent searches. */
export const INTERFACE_KEYS: readonly string[] = [KEY_UI, KEY_RECENT_SEARCHES];

/** Clears the interface keys and puts theme and accent back to their defaults (the other settings stay). */
export function resetInterfaceStores(): void {
  for (const key of INTERFACE_KEYS) removeKey(key);
  resetAppearance();
}
