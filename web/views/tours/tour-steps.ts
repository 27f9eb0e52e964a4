// The two guided tours, their steps, and where a step's tooltip goes.

export type Placement = 'top' | 'bottom' | 'left' | 'right';

export interface TourStep {
  target: string;
  title: string;
  text: string;
  placement: Placement;
}

export type TourName = 'player' | 'playlist';

export const PLAYER_TOUR_STEPS: readonly TourStep[] = [
  { target: '[data-tour="search-bar"]', title: 'Recherche', text: "Trouvez n'importe quelle ambiance en quelques mots.", placement: 'bottom' },
  { target: '[data-tour="sidebar-nav"]', title: 'Navigation', text: 'Accueil, Explorer, Bibliothèque — tout est là.', placement: 'right' },
  { target: '[data-tour="resume-listening"]', title: 'Reprise', text: 'Reprenez votre dernière session en un clic.', placement: 'top' },
  { target: '[data-tour="player-controls"]', title: 'Contrôles', text: 'Lecture, like, queue, plein écran — tout en bas.', placement: 'top' },
];

export const PLAYLIST_TOUR_STEPS: readonly TourStep[] = [
  {
    target: '.playlist-header',
    title: 'Catalogue Tunevara',
    text: "Cette playlist fait partie du catalogue Tunevara. Elle n'apparaît pas dans Vos playlists tant que vous ne l'ajoutez pas.",
    placement: 'bottom',
  },
  { target: '[data-tour="playlist-add-cta"]', title: 'Ajouter à ma biblio', text: "Cliquez ici pour l'ajouter à votre bibliothèque.", placement: 'bottom' },
];

/** How long a tour waits for all its targets before giving up this attempt. */
export const TARGET_WAIT_MS: Record<TourName, number> = { player: 8000, playlist: 5000 };
export const TARGET_POLL_MS = 200;

export const TOOLTIP_WIDTH = 300;
export const TOOLTIP_DEFAULT_HEIGHT = 140;
const GAP = 14;
const MARGIN = 12;
/** A target closer than this to the window's top or bottom is scrolled to the centre. */
export const SCROLL_MARGIN = 80;
export const SPOTLIGHT_PADDING = 6;

export interface Box {
  top: number;
  left: number;
  width: number;
  height: number;
}

export interface Viewport {
  width: number;
  height: number;
}

/** Top-left corner of the tooltip for a target, kept inside the window. */
export function tooltipPosition(target: Box, placement: Placement, height: number, viewport: Viewport): { top: number; left: number } {
  const cx = target.left + target.width / 2;
  const cy = target.top + target.height / 2;
  let left: number;
  let top: number;
  switch (placement) {
    case 'top':
      left = cx - TOOLTIP_WIDTH / 2;
      top = target.top - height - GAP;
      break;
    case 'bottom':
      left = cx - TOOLTIP_WIDTH / 2;
      top = target.top + target.height + GAP;
      break;
    case 'left':
      left = target.left - TOOLTIP_WIDTH - GAP;
      top = cy - height / 2;
      break;
    case 'right':
      left = target.left + target.width + GAP;
      top = cy - height / 2;
      break;
  }
  const clamp = (v: number, lo: number, hi: number) => Math.max(lo, Math.min(v, hi));
  return {
    left: clamp(left, MARGIN, viewport.width - TOOLTIP_WIDTH - MARGIN),
    top: clamp(top, MARGIN, viewport.height - height - MARGIN),
  };
}

/** Whether a target sits too close to the window's top or bottom edge. */
export function needsScroll(target: Box, viewport: Viewport): boolean {
  return target.top < SCROLL_MARGIN || viewport.height - (target.top + target.height) < SCROLL_MARGIN;
}

/** Resolves true once every selector matches an element, false after `timeoutMs`; `cancelled` stops it early. */
export function waitForTargets(
  selectors: readonly string[],
  timeoutMs: number,
  cancelled: () => boolean,
  doc: Document = document,
): Promise<boolean> {
  const deadline = Date.now() + timeoutMs;
  return new Promise((resolve) => {
    const check = () => {
      if (cancelled()) return resolve(false);
      if (selectors.every((s) => doc.querySelector(s) !== null)) return resolve(true);
      if (Date.now() >= deadline) return resolve(false);
      setTimeout(check, TARGET_POLL_MS);
    };
    check();
  });
}
