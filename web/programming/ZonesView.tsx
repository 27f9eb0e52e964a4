// The zones screen: the broadcast spaces of the premises, created, renamed,
// deleted and steered from here.
import { useMemo, useState } from 'react';
import { Plus, Sparkles } from 'lucide-react';
import { useAuth } from '@/account';
import { useBusinessStore } from '@/library';
import { ConfirmDialog } from './ConfirmDialog';
import type { ZoneRecord } from './local-zones';
import { createZoneActions } from './zone-actions';
import { ZoneCard } from './ZoneCard';
import { useZones } from './ZonesProvider';
import './ZonesView.css';

export default function ZonesView() {
  const { user } = useAuth();
  if (!user) return <p className="zones-signed-out">Connectez-vous pour gérer vos zones.</p>;
  return <ZonesScreen />;
}

function ZonesScreen() {
  const { zones, isLoading, refetch } = useZones();
  const businessType = useBusinessStore((s) => s.businessType);
  const actions = useMemo(() => createZoneActions(refetch), [refetch]);
  const [formOpen, setFormOpen] = useState(false);
  const [editingId, setEditingId] = useState<string | null>(null);
  const [nameText, setNameText] = useState('');
  const [creating, setCreating] = useState(false);
  const [syncing, setSyncing] = useState(false);
  const [deleting, setDeleting] = useState<ZoneRecord | null>(null);

  const create = async () => {
    if (!nameText.trim() || creating) return;
    setCreating(true);
    try {
      if (await actions.create(nameText)) {
        setFormOpen(false);
        setNameText('');
      }
    } finally {
      setCreating(false);
    }
  };

  return (
    <div className="zones-view">
      <header className="zones-header">
        <div>
          <h1>Zones</h1>
          <p>Gérez vos espaces de diffusion</p>
        </div>
        <div className="zones-header-actions">
          {zones.length >= 2 && (
            <button
              type="button"
              className="btn btn-ghost"
              disabled={syncing}
              onClick={async () => {
                setSyncing(true);
                try {
                  await actions.syncMoodArcs(zones, businessType);
                } finally {
                  setSyncing(false);
                }
              }}
            >
              <Sparkles size={16} /> Synchroniser ambiances
            </button>
          )}
          {!formOpen && (
            <button type="button" className="btn btn-primary" onClick={() => setFormOpen(true)}>
              <Plus size={16} /> Ajouter une zone
            </button>
          )}
        </div>
      </header>

      {formOpen && (
        <form
          className="zones-create"
          onSubmit={(e) => {
            e.preventDefault();
            void create();
          }}
        >
          <input
            autoFocus
            aria-label="Nom de la nouvelle zone"
            placeholder="Ex: Terrasse, VIP, Cuisine…"
            value={editingId === null ? nameText : ''}
            onChange={(e) => setNameText(e.target.value)}
          />
          <button type="submit" className="btn btn-primary" disabled={creating}>
            Créer
          </button>
          <button
            type="button"
            className="btn btn-ghost"
            onClick={() => {
              setFormOpen(false);
              setNameText('');
            }}
          >
            Annuler
          </button>
        </form>
      )}

      {isLoading ? (
        <p className="zones-empty">Chargement des zones…</p>
      ) : zones.length === 0 ? (
        <p className="zones-empty">Aucune zone. Cliquez sur &quot;Ajouter une zone&quot; pour commencer.</p>
      ) : (
        <div className="zones-list">
          {zones.map((zone) => (
            <ZoneCard
              key={zone.id}
              zone={zone}
              actions={actions}
              editing={editingId === zone.id}
              nameText={nameText}
              onNameText={setNameText}
              onStartRename={(z) => {
                setEditingId(z.id);
                setNameText(z.name);
              }}
              onEndRename={() => {
                setEditingId(null);
                setNameText('');
              }}
              onAskDelete={setDeleting}
            />
          ))}
        </div>
      )}

      <p className="zones-footer">
        La diffusion multi-zones en temps réel arrive en <strong>Phase 3</strong> : chaque espace recevra son ambiance
        depuis ce poste.
      </p>

      <ConfirmDialog
        question={deleting === null ? null : 'Supprimer cette zone ?'}
        onCancel={() => setDeleting(null)}
        onConfirm={() => {
          if (deleting) void actions.remove(deleting);
          setDeleting(null);
        }}
      />
    </div>
  );
}
