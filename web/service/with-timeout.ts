// Every request to the service has an end: a promise that settles in time, or
// an error with a French message the screen can show.

export const SERVICE_SILENT_MESSAGE = 'Le service ne répond pas. Réessayez plus tard.';

export class ServiceTimeoutError extends Error {
  constructor(message = SERVICE_SILENT_MESSAGE) {
    super(message);
    this.name = 'ServiceTimeoutError';
  }
}

/** Rejects with ServiceTimeoutError when `promise` has not settled after `ms`. */
export function withTimeout<T>(promise: Promise<T>, ms: number): Promise<T> {
  let timer: ReturnType<typeof setTimeout> | undefined;
  const late = new Promise<never>((_, reject) => {
    timer = setTimeout(() => reject(new ServiceTimeoutError()), ms);
  });
  return Promise.race([promise, late]).finally(() => clearTimeout(timer));
}
