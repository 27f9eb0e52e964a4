export { ZonesProvider, useZones, type ZonesContextValue } from './ZonesProvider';
export { localZones, localZonesStore, useLocalZones, type ZoneRecord } from './local-zones';
export {
  HOUR_KEYS,
  emptyScheduleRecord,
  normalizeScheduleRecord,
  removePlaylistFromRecord,
  sortSets,
  type ScheduleRecord,
  type ScheduleSet,
  type EngineState,
} from './schedule-storage';
export { scheduleStore, scheduleActions, removePlaylistFromSchedules, useSchedule } from './schedule-store';
export { launchSchedule, stopSchedule } from './schedule-launch';
export { ScheduleEngineHost, scheduleEngine, useScheduleEngine } from './schedule-engine';
