import '@testing-library/jest-dom/vitest';
import { afterEach, expect, vi } from 'vitest';
import { cleanup, configure, waitFor } from '@testing-library/react';

// findBy*/waitFor wait for the thing itself: a lazily loaded screen can take
// seconds to import on a busy machine, and a fast one must not pass by luck.
// The limit only bounds a test that fails; it stays under the test time-out
// (vite.config.ts).
configure({ asyncUtilTimeout: 20_000 });

// Toasts close on timers (auto-close, exit animation, removal) that update the
// toaster. One left pending would fire after the test file's window is gone and
// count as an uncaught error: close every toast and let its timers finish first.
async function closeToasts() {
  const { toast } = await import('sonner');
  toast.dismiss();
  await waitFor(() => expect(document.querySelector('[data-sonner-toast]')).toBeNull());
  await new Promise((done) => requestAnimationFrame(() => setTimeout(done, 0)));
}

afterEach(async () => {
  // (A test on fake timers runs its own clock to the end.)
  if (typeof document !== 'undefined' && !vi.isFakeTimers() && document.querySelector('[data-sonner-toast]')) await closeToasts();
  cleanup();
  if (typeof localStorage !== 'undefined') localStorage.clear();
  if (typeof sessionStorage !== 'undefined') sessionStorage.clear();
});
