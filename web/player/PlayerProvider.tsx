import { createContext, useContext, type ReactNode } from 'react';

export interface PlayerActions {
  /** Plays a catalog track id, optionally within a list of track ids. */
  playTrack: (trackId: number, list?: number[]) => void;
}

const noop: PlayerActions = { playTrack: () => {} };
const ActionsContext = createContext<PlayerActions>(noop);

export function PlayerProvider({ children }: { children: ReactNode }) {
  return <ActionsContext.Provider value={noop}>{children}</ActionsContext.Provider>;
}

export function usePlayerActions(): PlayerActions {
  return useContext(ActionsContext);
}
