import { useAutostart, useAutoUpdate, useHostEvents } from './hooks';

/** Mounted once beside the application tree; renders nothing. */
export function DesktopHooks() {
  useAutostart();
  useAutoUpdate();
  useHostEvents();
  return null;
}
