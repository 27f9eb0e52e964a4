// The prospects near the salesperson: stage filter, nearest first when a
// position is known, pull to refresh, virtualised rows.
import { useMemo, useRef, useState, type ReactNode } from 'react';
import { useVirtualizer } from '@tanstack/react-virtual';
import { trpc, type Prospect } from '@/service';
import { sortByDistance, type Position } from '../distance';
import { haptic } from '../haptics';
import { LIFECYCLE_STAGES } from '../stages';
import { ProspectRow } from './ProspectRow';

export const PULL_TO_REFRESH_PX = 60;
const ROW_HEIGHT = 76;

export interface ProspectListProps {
  prospects: Prospect[];
  loading: boolean;
  refreshing: boolean;
  stage: string | undefined;
  onStage: (stage: string | undefined) => void;
  onRefresh: () => void;
  position: Position | null;
  /** Shown above the list (the town fallback when the device gives no position). */
  header?: ReactNode;
  onOpen: (p: Prospect) => void;
  onMenu: (p: Prospect) => void;
  onClassify: (p: Prospect) => void;
  onBossAbsent: (p: Prospect) => void;
}

function FilterBar({ stage, onStage }: { stage: string | undefined; onStage: (s: string | undefined) => void }) {
  const pills = [{ code: undefined as string | undefined, filter: 'Tous' }, ...LIFECYCLE_STAGES];
  return (
    <div className="field-filters" role="group" aria-label="Filtrer par statut">
      {pills.map((p) => (
        <button
          key={p.filter}
          type="button"
          className="field-filter"
          aria-pressed={stage === p.code}
          onClick={() => {
            haptic.light();
            onStage(p.code);
          }}
        >
          {p.filter}
        </button>
      ))}
    </div>
  );
}

export function ProspectList(props: ProspectListProps) {
  const { prospects, loading, refreshing, stage, onStage, onRefresh, position } = props;
  const scrollRef = useRef<HTMLDivElement>(null);
  const pull = useRef<number | null>(null);
  const [pulling, setPulling] = useState(false);
  const rows = useMemo(() => sortByDistance(prospects, position), [prospects, position]);
  const sorted = position !== null && rows.some((r) => r.metres !== null);

  const virtualizer = useVirtualizer({
    count: rows.length,
    getScrollElement: () => scrollRef.current,
    estimateSize: () => ROW_HEIGHT,
    overscan: 5,
  });

  const count = rows.length;
  return (
    <section className="field-list" aria-label="Prospects">
      <FilterBar stage={stage} onStage={onStage} />
      {props.header}
      {(refreshing || pulling) && (
        <p className="field-refreshing" role="status">
          Actualisation...
        </p>
      )}
      <div
        className="field-list-scroll"
        ref={scrollRef}
        onTouchStart={(e) => {
          pull.current = (scrollRef.current?.scrollTop ?? 0) <= 0 ? (e.touches[0]?.clientY ?? null) : null;
        }}
        onTouchEnd={(e) => {
          const start = pull.current;
          pull.current = null;
          const end = e.changedTouches[0]?.clientY;
          if (start === null || end === undefined || end - start < PULL_TO_REFRESH_PX) return;
          haptic.light();
          setPulling(true);
          onRefresh();
          setTimeout(() => setPulling(false), 600);
        }}
      >
        {loading ? (
          <div className="field-spinner" role="status" aria-label="Chargement des prospects" />
        ) : count === 0 ? (
          <p className="field-empty">{`Aucun prospect${stage ? ' dans ce statut' : ''}.`}</p>
        ) : (
          <div style={{ height: virtualizer.getTotalSize(), position: 'relative' }}>
            {virtualizer.getVirtualItems().map((v) => {
              const { item, metres } = rows[v.index];
              return (
                <div
                  key={item.id}
                  data-index={v.index}
                  ref={virtualizer.measureElement}
                  style={{ position: 'absolute', top: 0, left: 0, right: 0, transform: `translateY(${v.start}px)` }}
                >
                  <ProspectRow
                    prospect={item}
                    metres={metres}
                    onOpen={() => props.onOpen(item)}
                    onMenu={() => props.onMenu(item)}
                    onSwipeRight={() => props.onClassify(item)}
                    onSwipeLeft={() => {
                      haptic.light();
                      props.onBossAbsent(item);
                    }}
                  />
                </div>
              );
            })}
          </div>
        )}
        {!loading && count > 0 && (
          <p className="field-count">
            {`${count} prospect${count === 1 ? '' : 's'}${sorted ? ' · triés par distance' : ''}`}
          </p>
        )}
      </div>
    </section>
  );
}

/** The list's query: 200 prospects of the chosen stage, fresh 30 s. */
export function useProspects(stage: string | undefined) {
  return trpc.salons.list.useQuery({ limit: 200, lifecycleStage: stage });
}
