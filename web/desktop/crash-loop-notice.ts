// The crash-loop notice: the host switched start at login off after a run of
// starts that died early. The time is kept until the owner switches start at
// login on again, so the settings' "Démarrage" section can say so on any later
// visit, not only during the run that received the host's event.
import { z } from 'zod';
import { createJsonStore } from '@/shared/persistence';
import { KEY_CRASH_LOOP_NOTICE } from '@/shared/storage-keys';

export const crashLoopNoticeStore = createJsonStore<number | null>({
  key: KEY_CRASH_LOOP_NOTICE,
  logPrefix: '[Desktop IPC]',
  fallback: () => null,
  schema: z.number().finite().positive().nullable(),
});

export function recordCrashLoop(at: number = Date.now()): void {
  crashLoopNoticeStore.set(at);
}

export function clearCrashLoopNotice(): void {
  if (crashLoopNoticeStore.get() !== null) crashLoopNoticeStore.set(null);
}
