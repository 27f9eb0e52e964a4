// The local reminder 30 minutes before a prospect's next contact (the mobile
// shell's notifications; absent on the desktop, where nothing is scheduled).
import { nativeShell } from '@/shared/platform';

export const REMINDER_LEAD_MS = 30 * 60_000;
const MAX_ID = 0x7fffffff;

/**
 * The notification number: the prospect id's first 8 hex digits, folded into
 * 31 bits (notification ids are signed 32-bit integers on the phone), never 0;
 * without a usable id, the current time folded the same way.
 */
export function reminderId(prospectId: string, now: number = Date.now()): number {
  const fromId = parseInt(prospectId.replace(/-/g, '').slice(0, 8), 16);
  const raw = Number.isFinite(fromId) && fromId !== 0 ? fromId : now;
  const folded = Math.abs(Math.trunc(raw)) % MAX_ID;
  return folded === 0 ? 1 : folded;
}

interface LocalNotifications {
  checkPermissions?: () => Promise<{ display?: string }>;
  schedule?: (options: { notifications: unknown[] }) => Promise<unknown>;
}

function notifications(): LocalNotifications | null {
  const plugins = nativeShell()?.Plugins as Record<string, unknown> | undefined;
  return (plugins?.LocalNotifications as LocalNotifications | undefined) ?? null;
}

export interface ReminderRequest {
  prospectId: string;
  name: string;
  nextContact: Date;
}

/** The reminder's notification, or null when its moment has already passed. */
export function reminderNotification({ prospectId, name, nextContact }: ReminderRequest, now = Date.now()) {
  const at = nextContact.getTime() - REMINDER_LEAD_MS;
  if (!Number.isFinite(at) || at <= now) return null;
  return {
    id: reminderId(prospectId, now),
    title: `Rappel — ${name}`,
    body: 'Prochain contact prévu dans 30 minutes',
    schedule: { at: new Date(at), allowWhileIdle: true },
    extra: { prospectId },
    actionTypeId: 'PROSPECT_REMINDER',
  };
}

/** Schedules the reminder where the device can; every failure is ignored. */
export async function scheduleReminder(request: ReminderRequest): Promise<boolean> {
  const notification = reminderNotification(request);
  const service = notifications();
  if (!notification || !service?.schedule) return false;
  try {
    const permission = await service.checkPermissions?.();
    if (permission?.display !== 'granted') return false;
    await service.schedule({ notifications: [notification] });
    return true;
  } catch {
    return false;
  }
}
