// Starting and ending a tour: wait for its targets (a later trigger tries
// again when they do not all show in time), then show it until it ends, and
// remember that it is done.
import { useCallback, useEffect, useRef, useState } from 'react';
import { isTourNeeded, markTourDone, type TourKey } from '@/library';
import { capture } from '@/telemetry';
import { TARGET_WAIT_MS, waitForTargets, type TourName, type TourStep } from './tour-steps';
import type { TourEnd } from './GuidedTour';

export interface TourRun {
  showing: boolean;
  end: (how: TourEnd, atStep: number) => void;
}

/** `wanted`: the start conditions hold; `trigger`: a value whose change asks for a new attempt. */
export function useTour(
  tour: TourName,
  doneKey: TourKey,
  steps: readonly TourStep[],
  wanted: boolean,
  trigger: unknown,
  onEnded?: () => void,
): TourRun {
  const [showing, setShowing] = useState(false);
  const attempting = useRef(false);

  useEffect(() => {
    if (!wanted || showing || attempting.current || !isTourNeeded(doneKey)) return;
    attempting.current = true;
    let cancelled = false;
    void waitForTargets(
      steps.map((s) => s.target),
      TARGET_WAIT_MS[tour],
      () => cancelled,
    ).then((ready) => {
      attempting.current = false;
      if (!ready || cancelled || !isTourNeeded(doneKey)) return;
      setShowing(true);
      capture('tour_started', { tour });
    });
    return () => {
      cancelled = true;
      attempting.current = false;
    };
  }, [tour, doneKey, steps, wanted, showing, trigger]);

  const end = useCallback(
    (how: TourEnd, atStep: number) => {
      setShowing(false);
      markTourDone(doneKey);
      onEnded?.();
      capture(how === 'finished' ? 'tour_completed' : 'tour_skipped', { tour, atStep });
    },
    [tour, doneKey, onEnded],
  );

  return { showing, end };
}
