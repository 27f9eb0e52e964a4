// Launch and stop of the schedule ("Lancer la programmation", "Arrêter").
import { dayNumber, hourKeyOf } from './schedule-clock';
import { scheduleActions } from './schedule-store';

export const NOTICE_NO_SET_TODAY = "Aucune programmation aujourd'hui";

export const noticeEmptySlot = (hourKey: string) => `Aucune playlist programmée pour ce créneau (${hourKey})`;

/**
 * Arms the schedule when today has a set; returns the notice to show ("" for none).
 * An empty current slot still arms: the first filled slot starts when its hour comes.
 */
export function launchSchedule(now = new Date()): string {
  const set = scheduleActions.getSetForDay(dayNumber(now));
  if (!set) return NOTICE_NO_SET_TODAY;
  const hourKey = hourKeyOf(now);
  const notice = set.grid[hourKey] === undefined ? noticeEmptySlot(hourKey) : '';
  scheduleActions.markLaunched();
  return notice;
}

export function stopSchedule(): void {
  scheduleActions.setEngineState('idle');
}
