// The player tour: once, after onboarding, over the main controls.
import { useLocation } from 'react-router';
import { useSettings } from '@/settings';
import { useUIStore } from '@/shared/ui-store';
import { ONBOARDING_KEYS } from '@/library';
import { GuidedTour } from './GuidedTour';
import { PLAYER_TOUR_STEPS } from './tour-steps';
import { useTour } from './use-tour';

const clearStart = () => useUIStore.getState().setStartPlayerTour(false);

export default function PlayerTour() {
  const { pathname } = useLocation();
  const { hasAcknowledgedAIDisclosure, showOnboarding } = useSettings();
  const startPlayerTour = useUIStore((s) => s.startPlayerTour);
  const wanted = hasAcknowledgedAIDisclosure && (!showOnboarding || startPlayerTour);
  const { showing, end } = useTour('player', ONBOARDING_KEYS.PLAYER_TOUR_DONE, PLAYER_TOUR_STEPS, wanted, pathname, clearStart);
  return showing ? <GuidedTour tour="player" steps={PLAYER_TOUR_STEPS} onEnd={end} /> : null;
}
