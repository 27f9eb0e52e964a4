// A prospect's details, contact history, actions and quick note.
import { useState } from 'react';
import { toast } from '@/shared/ui/toast';
import { isDesktopHost, openUrl } from '@/desktop';
import { trpc, type Prospect } from '@/service';
import { addressLine, mapSearchUrl, phoneOf, routeHref, telHref } from '../contact-links';
import { haptic } from '../haptics';
import { detailTitle } from '../names';
import { channelMark } from '../stages';
import { BottomSheet, SheetHeader } from './BottomSheet';

const NEXT_CONTACT = new Intl.DateTimeFormat('fr-FR', { weekday: 'short', day: 'numeric', month: 'short', hour: '2-digit', minute: '2-digit' });
const ACTIVITY_TIME = new Intl.DateTimeFormat('fr-FR', { day: 'numeric', month: 'short', hour: '2-digit', minute: '2-digit' });

function when(value: Date | string | null | undefined, format: Intl.DateTimeFormat): string | null {
  if (!value) return null;
  const date = value instanceof Date ? value : new Date(value);
  return Number.isNaN(date.getTime()) ? null : format.format(date);
}

export interface DetailSheetProps {
  prospectId: string | null;
  open: boolean;
  onClose: () => void;
  onClassify: (id: string, name: string | undefined) => void;
}

function InfoRow({ label, value }: { label: string; value: string | null | undefined }) {
  if (!value) return null;
  return (
    <div className="field-info-row">
      <dt>{label}</dt>
      <dd>{value}</dd>
    </div>
  );
}

/** A link on a phone; on the desktop (no `href`), a button that acts in the app instead. */
function ContactAction({ label, href, newWindow, onDesktop }: { label: string; href?: string; newWindow?: boolean; onDesktop: () => void }) {
  if (href) {
    return (
      <a className="field-action" href={href} onClick={() => haptic.light()} {...(newWindow ? { target: '_blank', rel: 'noopener noreferrer' } : {})}>
        {label}
      </a>
    );
  }
  return (
    <button
      type="button"
      className="field-action"
      onClick={() => {
        haptic.light();
        onDesktop();
      }}
    >
      {label}
    </button>
  );
}

async function copyNumber(phone: string) {
  try {
    await navigator.clipboard.writeText(phone);
    toast(`Numéro : ${phone}`, { description: 'Copié dans le presse-papiers' });
  } catch {
    toast(`Numéro : ${phone}`);
  }
}

export function DetailSheet({ prospectId, open, onClose, onClassify }: DetailSheetProps) {
  const enabled = open && prospectId !== null;
  const id = prospectId ?? '';
  const detail = trpc.salons.byId.useQuery({ id }, { enabled });
  const history = trpc.crmActivities.list.useQuery({ salonId: id, limit: 20 }, { enabled });
  const logVisit = trpc.crmActivities.logD2DVisit.useMutation();
  const createNote = trpc.crmActivities.createNote.useMutation();
  const [note, setNote] = useState('');
  const prospect: Prospect | null = detail.data?.salon ?? null;
  const title = detail.isLoading ? '…' : detailTitle(prospect);
  const phone = prospect ? phoneOf(prospect) : undefined;
  const desktop = isDesktopHost();
  const route = prospect ? routeHref(prospect, detailTitle(prospect)) : undefined;
  const activities = history.data?.activities ?? [];

  const markVisited = () => {
    haptic.light();
    logVisit.mutate(
      { salonId: id, subject: 'Visite D2D enregistrée' },
      {
        onSuccess: () => {
          toast.success('Visite enregistrée');
          void trpc.crmActivities.list.invalidate({ salonId: id, limit: 20 });
        },
        onError: () => toast.error("Erreur lors de l'enregistrement de la visite"),
      },
    );
  };

  const saveNote = () => {
    const body = note.trim();
    if (!body) return;
    createNote.mutate(
      { salonId: id, body },
      {
        onSuccess: () => {
          haptic.success();
          toast.success('Note enregistrée');
          setNote('');
          void trpc.crmActivities.list.invalidate({ salonId: id, limit: 20 });
        },
        onError: () => toast.error('Erreur lors de la sauvegarde'),
      },
    );
  };

  return (
    <BottomSheet open={open} onClose={onClose} label="Détail prospect">
      <SheetHeader title={title} onClose={onClose}>
        {prospect?.lifecycleStage && <span className="field-badge is-raw">{prospect.lifecycleStage}</span>}
      </SheetHeader>
      <div className="field-sheet-body is-detail">
        {prospect && (
          <>
            <section>
              <h3 className="field-section-title">📍 Informations</h3>
              <dl className="field-info">
                <InfoRow label="Adresse" value={addressLine(prospect)} />
                <InfoRow label="SIRET" value={prospect.siret} />
                <InfoRow label="Tél" value={phone} />
                <InfoRow label="Email" value={prospect.email} />
                <InfoRow label="Prochain contact" value={when(prospect.nextActionAt, NEXT_CONTACT)} />
              </dl>
            </section>
            <section>
              <h3 className="field-section-title">🕘 Historique</h3>
              {activities.length === 0 ? (
                <p className="field-muted">Aucune activité.</p>
              ) : (
                <ul className="field-history">
                  {activities.slice(0, 8).map((a) => (
                    <li key={a.id}>
                      <span aria-hidden="true">{channelMark(a.channel)}</span>
                      <span className="field-history-text">{a.subject || a.body || a.channel}</span>
                      <time className="field-muted">{when(a.createdAt, ACTIVITY_TIME)}</time>
                    </li>
                  ))}
                </ul>
              )}
            </section>
            <section>
              <h3 className="field-section-title">Actions</h3>
              <div className="field-actions">
                {phone && (
                  <ContactAction label="Appeler" href={desktop ? undefined : telHref(phone)} onDesktop={() => void copyNumber(phone)} />
                )}
                {route && (
                  <ContactAction
                    label="Itinéraire"
                    href={desktop ? undefined : route}
                    newWindow
                    onDesktop={() => {
                      const url = mapSearchUrl(prospect);
                      if (url) openUrl(url).catch(() => toast.error("Impossible d'ouvrir la carte"));
                    }}
                  />
                )}
                <button type="button" className="field-action" onClick={markVisited} disabled={logVisit.isPending}>
                  Marquer visité
                </button>
                <button type="button" className="field-action" disabled aria-label="RDV — Sprint 5">
                  RDV
                </button>
                <button
                  type="button"
                  className="field-action is-primary"
                  aria-label="Classer ce prospect"
                  onClick={() => {
                    haptic.light();
                    onClassify(id, prospect.name || prospect.legalName || prospect.tradeName || undefined);
                  }}
                >
                  Classer
                </button>
              </div>
            </section>
            <section>
              <h3 className="field-section-title">📝 Note rapide</h3>
              <textarea
                className="field-input"
                aria-label="Note rapide"
                placeholder="Ajouter une note…"
                rows={3}
                value={note}
                onChange={(e) => setNote(e.target.value)}
              />
              <button type="button" className="field-primary-btn" onClick={saveNote} disabled={createNote.isPending || note.trim() === ''}>
                {createNote.isPending ? 'Enregistrement…' : 'Sauvegarder la note'}
              </button>
            </section>
          </>
        )}
      </div>
    </BottomSheet>
  );
}
