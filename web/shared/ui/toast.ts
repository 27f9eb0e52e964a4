// Toasts from anywhere in the app. The toast library is not part of the
// start-up script: it loads on the first toast (or when the shell mounts its
// toaster, right after the first paint), and a toast raised before the toaster
// is there shows as soon as it mounts.
import type { ExternalToast } from 'sonner';

type Kind = 'success' | 'error' | 'info' | 'warning';

let library: Promise<typeof import('sonner')> | null = null;

/** The toast library, fetched once. */
export function loadToasts() {
  library ??= import('sonner');
  return library;
}

function show(kind: Kind | null) {
  return (message: string, options?: ExternalToast): void => {
    void loadToasts().then(({ toast: library }) => (kind ? library[kind] : library)(message, options));
  };
}

/** `toast(message)` for a plain toast, `toast.success(…)` and the like for the others. */
export const toast = Object.assign(show(null), {
  success: show('success'),
  error: show('error'),
  info: show('info'),
  warning: show('warning'),
});
