// What the route table hands to the screens.
export type PlayTrackAction = (track: unknown, list?: unknown[], index?: number) => void;

export interface SelectablePlaylist {
  id: string;
  name: string;
  trackIds?: unknown[];
  [field: string]: unknown;
}

export interface ScreenActions {
  onPlayTrack?: PlayTrackAction;
  onSelectPlaylist?: (playlist: SelectablePlaylist) => void;
}
