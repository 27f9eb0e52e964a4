// Public face of the desktop bridge.
export {
  isDesktopHost,
  isDesktopLocation,
  computeDesktopLocation,
  invoke,
  listen,
  unlisten,
  transformCallback,
  BridgeUnavailableError,
  HOST_ORIGIN,
  type HostEvent,
  type HostInternals,
  type DesktopMetadata,
  type UnlistenFn,
} from './bridge';
export {
  getAppVersion,
  clearBootCrashes,
  isSafeMode,
  quitApp,
  readyToRestart,
  keepScreenAwake,
  saveFile,
  openUrl,
  autostart,
  loadStore,
  HostStore,
  checkUpdate,
  Update,
  relaunch,
  closeResource,
  isNotificationPermissionGranted,
  requestNotificationPermission,
  PACKAGE_MANAGED_TEXT,
  type NoSelfUpdate,
  type DownloadEvent,
  type StoreOptions,
} from './commands';
export { desktopBootstrap, BOOT_CRASH_CLEAR_DELAY_MS } from './bootstrap';
export {
  useAutostart,
  useAutostartState,
  useAutoUpdate,
  useHostEvents,
  firstEnableTexts,
  HOST_EVENTS,
  FIRST_UPDATE_CHECK_MS,
  UPDATE_CHECK_PERIOD_MS,
  type UpdateStatus,
  type AutostartState,
  type AutoUpdateState,
} from './hooks';
export { DesktopHooks } from './DesktopHooks';
export { getStartupFacts, type StartupFacts } from './startup-facts';
export { crashLoopNoticeStore, clearCrashLoopNotice } from './crash-loop-notice';
export {
  hasNativeAudio,
  nativeAudio,
  listenAudioEvents,
  AUDIO_EVENTS,
  type AudioEventName,
  type AudioEventPayload,
  type DeckTag,
  type NativeAudioCommands,
  type NativeAudioState,
  type NativeDeckIndex,
  type OutputDeviceInfo,
} from './audio';
