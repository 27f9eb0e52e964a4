// The playlist tour: once, on the first catalogue playlist opened.
import { ONBOARDING_KEYS } from '@/library';
import { GuidedTour } from './GuidedTour';
import { PLAYLIST_TOUR_STEPS } from './tour-steps';
import { useTour } from './use-tour';

export function PlaylistTour({ playlistId, isDefault }: { playlistId: string; isDefault: boolean }) {
  const { showing, end } = useTour('playlist', ONBOARDING_KEYS.PLAYLIST_TOUR_DONE, PLAYLIST_TOUR_STEPS, isDefault, playlistId);
  return showing ? <GuidedTour tour="playlist" steps={PLAYLIST_TOUR_STEPS} onEnd={end} /> : null;
}
