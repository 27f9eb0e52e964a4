// Field mode: the sales team's phone-first application at /field, outside the
// shop's layout, with its own tabs and sheets. Only field staff get in.
import { useEffect, useState } from 'react';
import { Navigate } from 'react-router';
import { Inbox, List, Map as MapIcon, Plus, User } from 'lucide-react';
import { useAuth } from '@/account';
import { useWakeLock } from '@/player';
import type { Prospect } from '@/service';
import { canUseFieldMode } from './access';
import type { Position } from './distance';
import { haptic } from './haptics';
import { classifyName } from './names';
import { useBossAbsentShortcut } from './pending-status';
import { currentPosition } from './position';
import { ClassifySheet, type ClassifyTarget } from './views/ClassifySheet';
import { DetailSheet } from './views/DetailSheet';
import { ProfileTab } from './views/ProfileTab';
import { ProspectList, useProspects } from './views/ProspectList';
import { QuickAddSheet } from './views/QuickAddSheet';
import { RowMenu } from './views/RowMenu';
import { TownFallback } from './views/TownFallback';
import './views/field.css';

type Tab = 'map' | 'list' | 'inbox' | 'profile';
const TABS: { id: Tab; label: string; Icon: typeof List }[] = [
  { id: 'map', label: 'Carte', Icon: MapIcon },
  { id: 'list', label: 'Liste', Icon: List },
  { id: 'inbox', label: 'Inbox', Icon: Inbox },
  { id: 'profile', label: 'Profil', Icon: User },
];
const POSITION_TIMEOUT_MS = 10_000;

function FieldMode() {
  const [tab, setTab] = useState<Tab>('list');
  const [stage, setStage] = useState<string | undefined>(undefined);
  const [position, setPosition] = useState<Position | null>(null);
  const [locating, setLocating] = useState(true);
  const [selected, setSelected] = useState<string | null>(null);
  const [detailOpen, setDetailOpen] = useState(false);
  const [menuFor, setMenuFor] = useState<Prospect | null>(null);
  const [classify, setClassify] = useState<ClassifyTarget | null>(null);
  const [quickAdd, setQuickAdd] = useState(false);
  const [keepAwake, setKeepAwake] = useState(true);
  const list = useProspects(stage);
  const prospects = list.data?.salons ?? [];
  const bossAbsent = useBossAbsentShortcut();
  useWakeLock(keepAwake);

  useEffect(() => {
    let live = true;
    currentPosition(POSITION_TIMEOUT_MS).then((p) => {
      if (!live) return;
      if (p) setPosition(p);
      setLocating(false);
    });
    return () => {
      live = false;
    };
  }, []);

  const classifyFromRow = (p: Prospect) => setClassify({ id: p.id, name: classifyName(p) });

  return (
    <main id="main" className="field-mode">
      <div className="field-content">
        {tab === 'list' && (
          <ProspectList
            prospects={prospects}
            loading={list.isLoading}
            refreshing={list.isRefetching}
            stage={stage}
            onStage={setStage}
            onRefresh={() => void list.refetch()}
            position={position}
            header={!locating && !position ? <TownFallback prospects={prospects} onPosition={(p) => setPosition(p)} /> : null}
            onOpen={(p) => {
              setSelected(p.id);
              setDetailOpen(true);
            }}
            onMenu={setMenuFor}
            onClassify={classifyFromRow}
            onBossAbsent={(p) => bossAbsent({ id: p.id, name: p.name || 'Prospect' })}
          />
        )}
        {tab === 'map' && <p className="field-placeholder">Vue Carte — Sprint 3 (MapView)</p>}
        {tab === 'inbox' && <p className="field-placeholder">Inbox — Sprint 6</p>}
        {tab === 'profile' && <ProfileTab keepAwake={keepAwake} onKeepAwake={setKeepAwake} />}
      </div>

      <button
        type="button"
        className="field-fab"
        aria-label="Ajouter un prospect"
        onClick={() => {
          haptic.light();
          setQuickAdd(true);
        }}
      >
        <Plus size={26} aria-hidden="true" />
      </button>

      <nav className="field-tabs" role="tablist" aria-label="Mode terrain">
        {TABS.map(({ id, label, Icon }) => (
          <button
            key={id}
            type="button"
            role="tab"
            aria-selected={tab === id}
            className="field-tab"
            onClick={() => {
              if (tab !== id) haptic.selection();
              setTab(id);
            }}
          >
            <Icon size={20} aria-hidden="true" />
            <span>{label}</span>
          </button>
        ))}
      </nav>

      <RowMenu
        prospect={menuFor}
        onClose={() => setMenuFor(null)}
        onClassify={classifyFromRow}
        onBossAbsent={(p) => bossAbsent({ id: p.id, name: p.name || 'Prospect' })}
      />
      <DetailSheet
        prospectId={selected}
        open={detailOpen}
        onClose={() => {
          setDetailOpen(false);
          setSelected(null);
        }}
        onClassify={(id, name) => setClassify({ id, name })}
      />
      <ClassifySheet target={classify} onClose={() => setClassify(null)} />
      <QuickAddSheet open={quickAdd} onClose={() => setQuickAdd(false)} fallbackPosition={position} />
    </main>
  );
}

/** Field staff and administrators only; everyone else goes back (sign-in first when signed out). */
export default function FieldModeApp() {
  const { user, loading } = useAuth();
  if (loading) {
    return (
      <main className="field-mode" aria-busy="true">
        <div className="field-spinner" role="status" aria-label="Chargement" />
      </main>
    );
  }
  if (!user) return <Navigate to="/login" replace />;
  if (!canUseFieldMode(user)) return <Navigate to="/" replace />;
  return <FieldMode />;
}
