// The service's default playlists: chips, sort, grid or list, pin and follow.
import { useMemo, useState } from 'react';
import { Pin, PinOff } from 'lucide-react';
import { useProcedureMutation, useProcedureQuery, type DefaultPlaylist } from '@/service';
import { PlaylistCover } from '@/catalog';
import { ContextualHint } from '../shared/ContextualHint';
import { KEY_HINT_HEART } from '@/shared/storage-keys';
import { FollowDialog, type FollowMode } from '../shared/FollowDialog';
import { SORT_LABELS, catalogueChips, chipFilter, sortCatalogue, type CatalogueSort } from './catalogueRules';

export function CatalogueTab({ followMode, setFollowMode }: { followMode: FollowMode; setFollowMode: (m: FollowMode) => void }) {
  const query = useProcedureQuery('playlists.listDefaults', undefined);
  const pin = useProcedureMutation('playlists.pinDefault');
  const [chip, setChip] = useState('all');
  const [sort, setSort] = useState<CatalogueSort>('default');
  const [view, setView] = useState<'grid' | 'list'>('grid');
  const [following, setFollowing] = useState<DefaultPlaylist | null>(null);

  const playlists = useMemo(() => query.data?.playlists ?? [], [query.data]);
  const chips = useMemo(() => catalogueChips(playlists), [playlists]);
  const shown = useMemo(() => sortCatalogue(chipFilter(playlists, chip), sort), [playlists, chip, sort]);

  if (query.isPending) return <p className="library-loading">Chargement du catalogue…</p>;
  if (playlists.length === 0) return <p className="library-empty-text">Le catalogue se génère chaque nuit. Revenez demain !</p>;

  const togglePin = (p: DefaultPlaylist) => {
    pin.mutate(
      { playlistId: p.id, pinnedPosition: p.pinnedPosition === null ? 1 : null },
      { onSuccess: () => void query.refetch() },
    );
  };

  return (
    <>
      <div className="library-chips" role="group" aria-label="Filtrer le catalogue">
        {chips.map((c) => (
          <button
            key={c.id}
            type="button"
            className={`chip library-chip${chip === c.id ? ' is-active' : ''}`}
            aria-pressed={chip === c.id}
            onClick={() => setChip(c.id)}
          >
            {c.label}
            {c.count > 0 && <span className="library-chip-count"> {c.count}</span>}
          </button>
        ))}
      </div>
      <div className="library-toolbar">
        <select aria-label="Trier le catalogue" value={sort} onChange={(e) => setSort(e.target.value as CatalogueSort)}>
          {(Object.keys(SORT_LABELS) as CatalogueSort[]).map((s) => (
            <option key={s} value={s}>
              {SORT_LABELS[s]}
            </option>
          ))}
        </select>
        <div className="library-view-switch" role="group" aria-label="Affichage">
          <button type="button" aria-pressed={view === 'grid'} onClick={() => setView('grid')}>
            Vue grille
          </button>
          <button type="button" aria-pressed={view === 'list'} onClick={() => setView('list')}>
            Vue liste
          </button>
        </div>
      </div>
      <ul className={`library-catalogue is-${view}`}>
        {shown.map((p) => {
          const pinned = p.pinnedPosition !== null;
          return (
            <li key={p.id} className="library-card">
              <PlaylistCover
                cover={p.coverUrl}
                name={p.name}
                size={120}
                coverStrategy={p.coverStrategy}
                attribution={p.coverAttribution}
              />
              <button
                type="button"
                className="library-pin"
                aria-label={`${pinned ? 'Désépingler' : 'Épingler'} ${p.name}`}
                title={pinned ? 'Désépingler' : 'Épingler'}
                disabled={pin.isPending}
                onClick={() => togglePin(p)}
              >
                {pinned ? <PinOff size={16} aria-hidden="true" /> : <Pin size={16} aria-hidden="true" />}
              </button>
              <strong className="library-card-name">{p.name}</strong>
              {typeof p.trackCount === 'number' && <span className="library-card-count">{p.trackCount} titres</span>}
              <ContextualHint storageKey={KEY_HINT_HEART} showOn="hover" title="Astuce" text="Cliquez pour ajouter à vos favoris">
                <button
                  type="button"
                  className="btn btn-ghost library-follow"
                  aria-label={`Suivre la playlist ${p.name}`}
                  onClick={() => setFollowing(p)}
                >
                  Suivre
                </button>
              </ContextualHint>
            </li>
          );
        })}
      </ul>
      <FollowDialog playlist={following} onClose={() => setFollowing(null)} mode={followMode} onModeChange={setFollowMode} />
    </>
  );
}
