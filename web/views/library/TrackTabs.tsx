// The favourites, history and banned tabs of the library.
import { useMemo, useState } from 'react';
import { toast } from '@/shared/ui/toast';
import { catalogTracks, type Track } from '@/catalog';
import { useBannedTracks, useLikedTracks } from '@/library';
import { usePlayHistory } from '@/player';
import { EmptyState } from '@/shared/ui/EmptyState';
import { VirtualTrackList } from './VirtualTrackList';
import { FAVORITE_SORT_LABELS, sortFavorites, tracksOfIds, type FavoriteSort } from './trackLists';

export interface TrackTabProps {
  currentTrackId: number | null;
  isPlaying: boolean;
  onPlay: (track: Track) => void;
  onNavigate: (to: string) => void;
}

const playedOn = new Intl.DateTimeFormat('fr-FR', { dateStyle: 'short', timeStyle: 'short' });

export function FavoritesTab(props: TrackTabProps) {
  const { liked, toggle } = useLikedTracks();
  const [sort, setSort] = useState<FavoriteSort>('date');
  const tracks = useMemo(() => sortFavorites(tracksOfIds(liked, catalogTracks), sort), [liked, sort]);
  if (tracks.length === 0) {
    return (
      <EmptyState
        title="Aucun favori"
        description="Likez vos morceaux préférés pour les retrouver ici."
        primary={{ label: 'Découvrir des ambiances', onClick: () => props.onNavigate('/explorer') }}
      />
    );
  }
  return (
    <>
      <label className="library-sort">
        Trier par :{' '}
        <select value={sort} onChange={(e) => setSort(e.target.value as FavoriteSort)}>
          {(Object.keys(FAVORITE_SORT_LABELS) as FavoriteSort[]).map((s) => (
            <option key={s} value={s}>
              {FAVORITE_SORT_LABELS[s]}
            </option>
          ))}
        </select>
      </label>
      <VirtualTrackList
        {...props}
        rows={tracks.map((track) => ({
          key: String(track.id),
          track,
          action: (
            <button type="button" className="library-row-action" aria-label="Retirer des favoris" onClick={() => toggle(track.id)}>
              ♥
            </button>
          ),
        }))}
      />
    </>
  );
}

export function HistoryTab(props: TrackTabProps) {
  const { history, clear } = usePlayHistory();
  const rows = useMemo(() => {
    const byId = new Map(catalogTracks.map((t) => [t.id, t]));
    return history.flatMap((entry, i) => {
      const track = byId.get(entry.trackId);
      return track ? [{ key: `${entry.trackId}-${i}`, track, detail: `Joué ${playedOn.format(entry.playedAt)}` }] : [];
    });
  }, [history]);
  if (rows.length === 0) {
    return (
      <EmptyState
        title="Pas d'historique"
        description="Lancez une lecture pour voir vos morceaux récents ici."
        primary={{ label: 'Lancer une lecture', onClick: () => props.onNavigate('/') }}
      />
    );
  }
  return (
    <>
      <button
        type="button"
        className="btn btn-ghost library-clear"
        onClick={() => {
          clear();
          toast.success('Historique effacé');
        }}
      >
        Effacer l&apos;historique
      </button>
      <VirtualTrackList {...props} rows={rows} />
    </>
  );
}

export function BannedTab(props: TrackTabProps) {
  const { banned, unban } = useBannedTracks();
  const tracks = useMemo(() => tracksOfIds(banned, catalogTracks), [banned]);
  if (tracks.length === 0) {
    return (
      <EmptyState
        title="Aucune track bannie"
        description="Un morceau banni (menu d'une piste ou barre de lecture) n'est plus jamais joué."
      />
    );
  }
  return (
    <VirtualTrackList
      {...props}
      rows={tracks.map((track) => ({
        key: String(track.id),
        track,
        action: (
          <button type="button" className="library-row-action" aria-label="Débannir" title="Débannir" onClick={() => unban(track.id)}>
            ↩
          </button>
        ),
      }))}
    />
  );
}
