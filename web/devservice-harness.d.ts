// Types of the local stand-in service as unit tests see it (module alias
// `@devservice`, set in vite.config.ts for tests only).
declare module '@devservice/test-harness' {
  interface Statement {
    get(...params: unknown[]): unknown;
    all(...params: unknown[]): unknown[];
  }
  export interface RunningService {
    url: string;
    port: number;
    db: { prepare(sql: string): Statement };
    close(): Promise<void>;
  }
  export function startService(options: {
    port?: number;
    host?: string;
    dataDir: string;
    inspect?: boolean;
    quiet?: boolean;
    chatDelayMs?: number;
  }): Promise<RunningService>;
  export function tempDir(prefix: string): string;
  export function removeDir(dir: string): void;
}
