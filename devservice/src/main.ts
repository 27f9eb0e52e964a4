// `npm start`: the stand-in service on 127.0.0.1 (PORT, default 8787) with its
// SQLite data under DATA_DIR (default devservice/data).
import { dirname, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';
import { startService } from './server.ts';

const root = resolve(dirname(fileURLToPath(import.meta.url)), '..');
const port = Number(process.env.PORT ?? 8787);
if (!Number.isInteger(port) || port < 0 || port > 65535) {
  console.error(`[devservice] PORT invalide : ${process.env.PORT}`);
  process.exit(2);
}
const dataDir = resolve(process.env.DATA_DIR ?? resolve(root, 'data'));

const service = await startService({
  port,
  host: process.env.HOST ?? '127.0.0.1',
  dataDir,
  inspect: process.env.DEVSERVICE_INSPECT === '1',
  allowedOrigins: (process.env.ALLOWED_ORIGINS ?? '').split(',').map((s) => s.trim()).filter(Boolean),
  appOrigin: process.env.APP_ORIGIN,
  chatDelayMs: process.env.CHAT_DELAY_MS ? Number(process.env.CHAT_DELAY_MS) : undefined,
  quiet: process.env.DEVSERVICE_QUIET === '1',
});
console.log(`[devservice] listening on ${service.url} (data: ${dataDir})`);

let stopping = false;
async function stop(signal: string) {
  if (stopping) return;
  stopping = true;
  console.log(`[devservice] ${signal}: stopping`);
  const force = setTimeout(() => process.exit(1), 5000);
  force.unref();
  await service.close();
  process.exit(0);
}
process.on('SIGINT', () => void stop('SIGINT'));
process.on('SIGTERM', () => void stop('SIGTERM'));
