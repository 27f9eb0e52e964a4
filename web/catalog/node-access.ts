// Node built-ins for the tests that read the shipped files. The app's type
// configuration has no Node types, so the few calls used are typed here.

export interface NodeFs {
  existsSync(path: string): boolean;
  readFileSync(path: string): Uint8Array;
  readdirSync(path: string, options: { withFileTypes: true }): { name: string; isDirectory(): boolean }[];
  statSync(path: string): { size: number };
}

export interface NodeChildProcess {
  execFileSync(file: string, args: string[], options: { encoding: 'utf8'; timeout: number }): string;
}

const load = (name: string): Promise<unknown> => import(/* @vite-ignore */ name);

export const nodeFs = async () => (await load('node:fs')) as NodeFs;
export const nodeChildProcess = async () => (await load('node:child_process')) as NodeChildProcess;

const webRoot = ((await load('node:process')) as { cwd(): string }).cwd();

/** Absolute path of a file under web/public/ (tests run from web/), from a root-relative address. */
export function publicPath(address: string): string {
  return `${webRoot}/public/${address.replace(/^\//, '')}`;
}
