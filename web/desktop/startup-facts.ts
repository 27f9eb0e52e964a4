// What the host told this page at start-up (kept by the host until our listeners
// registered). Components that mount later can still ask.
export interface StartupFacts {
  /** The host was launched at login (`--autostart`). */
  autostartLaunch: boolean;
  /** First run: start at login was switched on by default. */
  firstRun: boolean;
  /** A crash loop was detected and start at login switched off. */
  crashLoop: boolean;
  /** The host restarted itself (an update) and what played should play on. */
  restartLaunch: boolean;
}

let facts: StartupFacts = { autostartLaunch: false, firstRun: false, crashLoop: false, restartLaunch: false };

export function getStartupFacts(): StartupFacts {
  return facts;
}

export function recordStartupFact(name: keyof StartupFacts): void {
  facts = { ...facts, [name]: true };
}

/** Tests only. */
export function resetStartupFacts(): void {
  facts = { autostartLaunch: false, firstRun: false, crashLoop: false, restartLaunch: false };
}
