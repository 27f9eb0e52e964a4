export { ZonesProvider, useZones, type ZonesContextValue } from './ZonesProvider';
export { localZones, localZonesStore, useLocalZones, type ZoneRecord } from './local-zones';
export {
  HOUR_KEYS,
  emptyScheduleRecord,
  normalizeScheduleRecord,
  readScheduleRecord,
  removePlaylistFromRecord,
  removePlaylistFromSchedules,
  sortSets,
  type ScheduleRecord,
  type ScheduleSet,
  type EngineState,
} from './schedule-storage';
