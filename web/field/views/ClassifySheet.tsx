// Classifying a visit: category → status → date and field → preview → confirm.
import { useReducer } from 'react';
import { toast } from '@/shared/ui/toast';
import { errorMessage, trpc } from '@/service';
import { haptic } from '../haptics';
import { localIsoDate } from '../local-date';
import {
  CATEGORIES,
  EXTRA_FIELD_LABELS,
  INITIAL_CLASSIFY,
  categoryOf,
  classifyReducer,
  detailsComplete,
  statusMetadata,
  statusesOf,
  type VisitStatus,
} from '../statuses';
import { BottomSheet, SheetHeader } from './BottomSheet';

export interface ClassifyTarget {
  id: string;
  name?: string;
}

export interface ClassifySheetProps {
  target: ClassifyTarget | null;
  onClose: () => void;
  onConfirmed?: (status: VisitStatus) => void;
}

function Preview({ salonId, status, metadata }: { salonId: string; status: VisitStatus; metadata: ReturnType<typeof statusMetadata> }) {
  const preview = trpc.salons.previewStatusActions.useQuery({ salonId, status: status.code, metadata }, { retry: 0 });
  const colour = categoryOf(status.category).colour;
  const actions = preview.data?.actions ?? [];
  return (
    <div className="field-preview">
      <p className="field-preview-status">
        <span className="field-row-dot" style={{ background: colour }} aria-hidden="true" />
        {status.label}
      </p>
      {preview.isLoading ? (
        <p className="field-muted" role="status">
          Calcul des actions…
        </p>
      ) : (
        <>
          {preview.data?.lifecycleChange && (
            <section>
              <h3 className="field-section-title">Lifecycle</h3>
              <p>
                Changement vers : <strong>{preview.data.lifecycleChange}</strong>
              </p>
            </section>
          )}
          {actions.length > 0 ? (
            <section>
              <h3 className="field-section-title">Actions automatiques</h3>
              <ul className="field-preview-actions">
                {actions.map((a, i) => (
                  <li key={i}>{a.description}</li>
                ))}
              </ul>
            </section>
          ) : (
            <p className="field-muted">Aucune action automatique.</p>
          )}
        </>
      )}
    </div>
  );
}

export function ClassifySheet({ target, onClose, onConfirmed }: ClassifySheetProps) {
  const [state, dispatch] = useReducer(classifyReducer, INITIAL_CLASSIFY);
  const confirm = trpc.salons.confirmStatus.useMutation();
  const today = localIsoDate();
  const { step, category, status, details } = state;
  const metadata = status ? statusMetadata(status, details) : undefined;

  const close = () => {
    dispatch({ type: 'reset' });
    onClose();
  };
  const back = () => {
    haptic.light();
    dispatch({ type: 'back' });
  };

  const title =
    step === 'categories' ? 'Classer le prospect' : step === 'statuses' && category ? categoryOf(category).label : step === 'details' && status ? status.label : 'Confirmer';

  const send = () => {
    if (!target || !status) return;
    confirm.mutate(
      { salonId: target.id, status: status.code, metadata },
      {
        onSuccess: () => {
          void trpc.salons.list.invalidate();
          void trpc.salons.byId.invalidate({ id: target.id });
          haptic.medium();
          toast.success(`Statut mis à jour : ${status.label}`);
          dispatch({ type: 'reset' });
          onClose();
          onConfirmed?.(status);
        },
        onError: (error) => toast.error(`Erreur : ${errorMessage(error)}`),
      },
    );
  };

  return (
    <BottomSheet open={target !== null} onClose={close} label="Classer le prospect" full>
      <SheetHeader title={title} onBack={step === 'categories' ? undefined : back} onClose={close} />
      {target?.name && <p className="field-sheet-subtitle">{target.name}</p>}
      <div className="field-sheet-body">
        {step === 'categories' && (
          <div className="field-tiles">
            {CATEGORIES.map((c) => (
              <button
                key={c.letter}
                type="button"
                className="field-tile"
                style={{ background: `${c.colour}20` }}
                onClick={() => {
                  haptic.light();
                  dispatch({ type: 'category', letter: c.letter });
                }}
              >
                <span className="field-tile-letter" style={{ color: c.colour }}>
                  {c.letter}
                </span>
                <span>{c.label}</span>
              </button>
            ))}
          </div>
        )}

        {step === 'statuses' && category && (
          <div className="field-status-list">
            {statusesOf(category).map((s) => (
              <button
                key={s.code}
                type="button"
                className="field-status"
                style={{ borderLeftColor: categoryOf(category).colour }}
                onClick={() => {
                  haptic.light();
                  dispatch({ type: 'status', code: s.code });
                }}
              >
                <span>{s.label}</span>
                {s.needsDate && <span className="field-hint">Date requise</span>}
              </button>
            ))}
          </div>
        )}

        {step === 'details' && status && (
          <form
            className="field-form"
            onSubmit={(e) => {
              e.preventDefault();
              if (detailsComplete(status, details, today)) dispatch({ type: 'next' });
            }}
          >
            {status.needsDate && (
              <label className="field-label">
                Date de rendez-vous / revisit
                <input
                  className="field-input"
                  type="date"
                  min={today}
                  required
                  value={details.date ?? ''}
                  onChange={(e) => dispatch({ type: 'details', details: { date: e.target.value } })}
                />
              </label>
            )}
            {status.extra && (
              <label className="field-label">
                {EXTRA_FIELD_LABELS[status.extra]}
                <input
                  className="field-input"
                  type={status.extra === 'employeeEmail' ? 'email' : 'text'}
                  placeholder={EXTRA_FIELD_LABELS[status.extra]}
                  value={details.extra ?? ''}
                  onChange={(e) => dispatch({ type: 'details', details: { extra: e.target.value } })}
                />
              </label>
            )}
            <label className="field-label">
              Notes (optionnel)
              <textarea
                className="field-input"
                placeholder="Notes sur la visite…"
                rows={3}
                value={details.notes ?? ''}
                onChange={(e) => dispatch({ type: 'details', details: { notes: e.target.value } })}
              />
            </label>
            {status.needsDate && details.date && details.date < today && (
              <p className="field-error" role="alert">
                La date ne peut pas être passée.
              </p>
            )}
            <button type="submit" className="field-primary-btn" disabled={!detailsComplete(status, details, today)}>
              Suivant
            </button>
          </form>
        )}

        {step === 'preview' && status && target && (
          <>
            <Preview salonId={target.id} status={status} metadata={metadata} />
            <div className="field-preview-buttons">
              <button type="button" className="field-primary-btn" onClick={send} disabled={confirm.isPending}>
                {confirm.isPending ? 'Enregistrement…' : 'Confirmer'}
              </button>
              <button type="button" className="field-secondary-btn" onClick={back} disabled={confirm.isPending}>
                Annuler
              </button>
            </div>
          </>
        )}
      </div>
    </BottomSheet>
  );
}
