// What the host told this page at start-up (kept by the host until our listeners
// registered). Components that mount later can still ask.
type Listener = () => void;

export interface StartupFacts {
  /** The host was launched at login (`--autostart`). */
  autostartLaunch: boolean;
  /** First run: start at login was switched on by default. */
  firstRun: boolean;
  /** A crash loop was detected and start at login switched off. */
  crashLoop: boolean;
}

let facts: StartupFacts = { autostartLaunch: false, firstRun: false, crashLoop: false };
const listeners = new Set<Listener>();

export function getStartupFacts(): StartupFacts {
  return facts;
}

export function recordStartupFact(name: keyof StartupFacts): void {
  if (facts[name]) return;
  facts = { ...facts, [name]: true };
  for (const l of [...listeners]) l();
}

export function subscribeStartupFacts(listener: Listener): () => void {
  listeners.add(listener);
  return () => listeners.delete(listener);
}

/** Tests only. */
export function resetStartupFacts(): void {
  facts = { autostartLaunch: false, firstRun: false, crashLoop: false };
}
