/**
 * Runs `save` at once, then at most once per `intervalMs` (a request inside the
 * interval runs when it ends). For writes that follow a stream of small changes.
 */
export function throttledSaver(save: () => void, intervalMs: number) {
  let last = -Infinity;
  let timer: ReturnType<typeof setTimeout> | undefined;
  const run = () => {
    timer = undefined;
    last = Date.now();
    save();
  };
  return {
    request() {
      const wait = last + intervalMs - Date.now();
      if (wait <= 0) {
        clearTimeout(timer);
        run();
      } else if (timer === undefined) {
        timer = setTimeout(run, wait);
      }
    },
    cancel() {
      clearTimeout(timer);
      timer = undefined;
    },
  };
}
