/** A random UUID where the platform offers one, else prefix + ms + "-" + random base-36. */
export function generateId(prefix: string, randomLength: number): string {
  try {
    if (typeof crypto !== 'undefined' && typeof crypto.randomUUID === 'function') return crypto.randomUUID();
  } catch {
    // fall through to the readable form
  }
  let tail = '';
  while (tail.length < randomLength) tail += Math.random().toString(36).slice(2);
  return `${prefix}${Date.now()}-${tail.slice(0, randomLength)}`;
}
