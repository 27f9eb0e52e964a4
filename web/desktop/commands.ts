// Thin wrappers over every command of the desktop host.
import { invoke, transformCallback, unregisterCallback } from './bridge';

// --- host commands ---------------------------------------------------------

export const getAppVersion = () => invoke<string>('get_app_version');
export const clearBootCrashes = () => invoke<null>('clear_boot_crashes');
export const isSafeMode = () => invoke<boolean>('is_safe_mode');
export const quitApp = () => invoke<null>('quit_app');
/** Answers the host's `app:will-restart` once the page has saved its place. */
export const readyToRestart = () => invoke<null>('ready_to_restart');
/** Holds or releases the desktop's screen saver; false when the desktop offers no way. */
export const keepScreenAwake = (on: boolean) => invoke<boolean>('keep_screen_awake', { on });

// --- files and links ---------------------------------------------------------

function toBase64(bytes: Uint8Array): string {
  let text = '';
  const CHUNK = 0x8000;
  for (let i = 0; i < bytes.length; i += CHUNK) text += String.fromCharCode(...bytes.subarray(i, i + CHUNK));
  return btoa(text);
}

/**
 * Saves bytes as a file the user keeps. The page proposes a name only; the host
 * cleans it, picks the folder (downloads, else documents), never overwrites, and
 * answers the saved file's full path.
 */
export function saveFile(name: string, bytes: Uint8Array): Promise<string> {
  return invoke<string>('save_file', { name, data: toBase64(bytes) });
}

/** Opens an http, https or mailto address in the default browser. */
export function openUrl(url: string): Promise<null> {
  return invoke<null>('plugin:opener|open_url', { url });
}

// --- start at login --------------------------------------------------------

export const autostart = {
  isEnabled: () => invoke<boolean>('plugin:autostart|is_enabled'),
  enable: () => invoke<null>('plugin:autostart|enable'),
  disable: () => invoke<null>('plugin:autostart|disable'),
};

// --- handles on host objects ------------------------------------------------

export function closeResource(rid: number): Promise<null> {
  return invoke<null>('plugin:resources|close', { rid });
}

// --- key-value store ---------------------------------------------------------

export interface StoreOptions {
  /** Save automatically this many ms after the last change (host default 100). */
  autoSave?: number | boolean;
  [option: string]: unknown;
}

/** A key-value file of the host, held by its handle until closed. */
export class HostStore {
  constructor(
    readonly rid: number,
    readonly path: string,
  ) {}

  private call<T>(op: string, args: Record<string, unknown> = {}): Promise<T> {
    return invoke<T>(`plugin:store|${op}`, { rid: this.rid, ...args });
  }

  set(key: string, value: unknown): Promise<null> {
    return this.call('set', { key, value });
  }
  /** The value, or undefined when the key is absent. */
  async get<T = unknown>(key: string): Promise<T | undefined> {
    const answer = await this.call<[T, boolean] | { value: T; exists: boolean } | T | null>('get', { key });
    if (Array.isArray(answer) && answer.length === 2 && typeof answer[1] === 'boolean') {
      return answer[1] ? (answer[0] as T) : undefined;
    }
    if (answer && typeof answer === 'object' && 'exists' in answer && 'value' in answer) {
      return answer.exists ? answer.value : undefined;
    }
    return answer === null ? undefined : (answer as T);
  }
  has(key: string): Promise<boolean> {
    return this.call('has', { key });
  }
  delete(key: string): Promise<boolean> {
    return this.call('delete', { key });
  }
  clear(): Promise<null> {
    return this.call('clear');
  }
  reset(): Promise<null> {
    return this.call('reset');
  }
  keys(): Promise<string[]> {
    return this.call('keys');
  }
  values<T = unknown>(): Promise<T[]> {
    return this.call('values');
  }
  entries<T = unknown>(): Promise<[string, T][]> {
    return this.call('entries');
  }
  length(): Promise<number> {
    return this.call('length');
  }
  reload(): Promise<null> {
    return this.call('reload');
  }
  save(): Promise<null> {
    return this.call('save');
  }
  /** Releases the handle in the host. */
  close(): Promise<null> {
    return closeResource(this.rid);
  }
}

export async function loadStore(path: string, options: StoreOptions = {}): Promise<HostStore> {
  const rid = await invoke<number>('plugin:store|load', { path, options });
  return new HostStore(rid, path);
}

// --- updater ----------------------------------------------------------------

export type DownloadEvent =
  | { event: 'Started'; data: { contentLength?: number | null } }
  | { event: 'Progress'; data: { chunkLength: number } }
  | { event: 'Finished' };

export interface UpdateMetadata {
  rid: number;
  available?: boolean;
  /** Set (with available false) when the system's package manager updates this copy. */
  packageManaged?: boolean;
  /** Set (with available false) when this build trusts no update key: updates are off. */
  updatesOff?: boolean;
  message?: string;
  currentVersion: string;
  version: string;
  date?: string | null;
  body?: string | null;
  rawJson?: Record<string, unknown>;
}

/** Runs a host command with a progress callback that lives as long as the call. */
async function withProgress<T>(
  onEvent: ((event: DownloadEvent) => void) | undefined,
  run: (callbackId: number) => Promise<T>,
): Promise<T> {
  const id = transformCallback((message) => {
    try {
      onEvent?.(message as DownloadEvent);
    } catch (error) {
      console.warn('[Desktop IPC] progress handler failed:', error);
    }
  });
  try {
    return await run(id);
  } finally {
    unregisterCallback(id);
  }
}

export class Update {
  readonly available = true;
  readonly rid: number;
  readonly currentVersion: string;
  readonly version: string;
  readonly date: string | null;
  readonly body: string | null;
  readonly rawJson: Record<string, unknown>;

  constructor(meta: UpdateMetadata) {
    this.rid = meta.rid;
    this.currentVersion = meta.currentVersion;
    this.version = meta.version;
    this.date = meta.date ?? null;
    this.body = meta.body ?? null;
    this.rawJson = meta.rawJson ?? {};
  }

  download(onEvent?: (event: DownloadEvent) => void): Promise<null> {
    return withProgress(onEvent, (cb) => invoke('plugin:updater|download', { onEvent: cb, rid: this.rid }));
  }
  install(): Promise<null> {
    return invoke('plugin:updater|install', { rid: this.rid });
  }
  downloadAndInstall(onEvent?: (event: DownloadEvent) => void): Promise<null> {
    return withProgress(onEvent, (cb) =>
      invoke('plugin:updater|download_and_install', { onEvent: cb, rid: this.rid }),
    );
  }
  close(): Promise<null> {
    return closeResource(this.rid);
  }
}

/** This copy does not update itself: the system's package manager does, or the build has updates off. */
export interface NoSelfUpdate {
  selfUpdate: false;
  message: string;
}

/** Null when there is no update, else the update with its operations. */
export async function checkUpdate(): Promise<Update | NoSelfUpdate | null> {
  const meta = await invoke<UpdateMetadata | null>('plugin:updater|check');
  if (meta?.packageManaged) return { selfUpdate: false, message: meta.message ?? PACKAGE_MANAGED_TEXT };
  if (meta?.updatesOff) return { selfUpdate: false, message: meta.message ?? UPDATES_OFF_TEXT };
  if (!meta || meta.available === false) return null;
  return new Update(meta);
}

export const PACKAGE_MANAGED_TEXT =
  'Les mises à jour de Tunevara arrivent par le gestionnaire de paquets du système.';

export const UPDATES_OFF_TEXT = 'Les mises à jour automatiques ne sont pas disponibles dans cette version de Tunevara.';

// --- process ----------------------------------------------------------------

/** Asks the host to restart; the promise normally never settles. */
export function relaunch(): Promise<void> {
  return invoke<void>('plugin:process|restart');
}

// --- notifications ------------------------------------------------------------

export async function isNotificationPermissionGranted(): Promise<boolean> {
  if (typeof Notification !== 'undefined' && Notification.permission !== 'default') {
    return Notification.permission === 'granted';
  }
  return invoke<boolean>('plugin:notification|is_permission_granted');
}

export async function requestNotificationPermission(): Promise<NotificationPermission> {
  if (typeof Notification === 'undefined') return 'denied';
  return Notification.requestPermission();
}
