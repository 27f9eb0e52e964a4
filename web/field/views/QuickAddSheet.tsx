// Adding a prospect on the spot, picked from the businesses around the
// salesperson or typed by hand.
import { useEffect, useRef, useState } from 'react';
import { toast } from '@/shared/ui/toast';
import { trpc } from '@/service';
import { searchCompanies, type NearbyBusiness } from '../company-search';
import { formatDistance, sortByDistance, type Position } from '../distance';
import { haptic } from '../haptics';
import { currentPosition } from '../position';
import { DISPOSITIONS, EMPTY_FORM, formFromBusiness, submitQuickAdd, type QuickAddForm } from '../quick-add';
import { scheduleReminder } from '../reminder';
import { BottomSheet, SheetHeader } from './BottomSheet';

export const QUICK_ADD_RADIUS_M = 100;
const POSITION_TIMEOUT_MS = 8000;

type Step = { kind: 'locating' } | { kind: 'picking'; found: { item: NearbyBusiness; metres: number | null }[] } | { kind: 'form' };

export interface QuickAddSheetProps {
  open: boolean;
  onClose: () => void;
  /** Where the salesperson is when the device does not say (the town typed in the list). */
  fallbackPosition: Position | null;
}

function Label({ text, required }: { text: string; required?: boolean }) {
  return (
    <span className="field-label-text">
      {text}{' '}
      {required ? (
        <span className="field-required" aria-hidden="true">
          *
        </span>
      ) : (
        <span className="field-muted">(optionnel)</span>
      )}
    </span>
  );
}

function QuickAddBody({ onClose, fallbackPosition }: Omit<QuickAddSheetProps, 'open'>) {
  const [step, setStep] = useState<Step>({ kind: 'locating' });
  const [form, setForm] = useState<QuickAddForm>(EMPTY_FORM);
  const [saving, setSaving] = useState(false);
  // A prospect already created whose visit still has to be logged: never created twice.
  const [createdId, setCreatedId] = useState<string | undefined>(undefined);
  const fallback = useRef(fallbackPosition);

  useEffect(() => {
    const abort = new AbortController();
    (async () => {
      const position = (await currentPosition(POSITION_TIMEOUT_MS)) ?? fallback.current;
      if (abort.signal.aborted) return;
      if (!position) return setStep({ kind: 'form' });
      try {
        const found = await searchCompanies({ position, radiusMetres: QUICK_ADD_RADIUS_M }, { signal: abort.signal });
        if (abort.signal.aborted) return;
        const nearest = sortByDistance(found, position).slice(0, 5);
        setStep(nearest.length > 0 ? { kind: 'picking', found: nearest } : { kind: 'form' });
      } catch {
        if (!abort.signal.aborted) setStep({ kind: 'form' });
      }
    })();
    return () => abort.abort();
  }, []);

  const set = (patch: Partial<QuickAddForm>) => setForm((f) => ({ ...f, ...patch }));

  const submit = async () => {
    if (form.name.trim() === '') {
      toast.error('Le nom du commerce est requis');
      return;
    }
    setSaving(true);
    const result = await submitQuickAdd(
      form,
      {
        create: (input) => trpc.salons.create.mutate(input),
        logVisit: (input) => trpc.crmActivities.logD2DVisit.mutate(input),
        remind: scheduleReminder,
      },
      createdId,
    );
    setSaving(false);
    if (result.ok) {
      setCreatedId(undefined);
      haptic.success();
      toast.success(`${form.name} ajouté !`);
      onClose();
    } else if (result.failed === 'create') {
      toast.error('Erreur lors de la création du prospect');
    } else {
      setCreatedId(result.prospectId);
      toast.error("Prospect créé, mais la visite n'a pas été enregistrée. Réessayez pour l'enregistrer.");
    }
  };

  return (
    <>
      <SheetHeader title="Nouveau prospect" onClose={onClose} />
      <div className="field-sheet-body">
        {step.kind === 'locating' && (
          <p className="field-muted" role="status">
            Localisation en cours…
          </p>
        )}

        {step.kind === 'picking' && (
          <div className="field-pick">
            <p className="field-section-title">Commerces dans 100m :</p>
            {step.found.map(({ item, metres }) => (
              <button
                key={`${item.siret}-${item.name}`}
                type="button"
                className="field-pick-item"
                onClick={() => {
                  haptic.light();
                  setForm(formFromBusiness(item));
                  setStep({ kind: 'form' });
                }}
              >
                <span className="field-row-name">{item.name}</span>
                {item.address && <span className="field-row-meta">{item.address}</span>}
                <span className="field-row-meta">
                  {[item.siret ? `SIRET ${item.siret}` : null, metres !== null ? formatDistance(metres) : null].filter(Boolean).join(' · ')}
                </span>
              </button>
            ))}
            <button
              type="button"
              className="field-secondary-btn"
              onClick={() => {
                haptic.light();
                setForm(EMPTY_FORM);
                setStep({ kind: 'form' });
              }}
            >
              Saisir manuellement
            </button>
          </div>
        )}

        {step.kind === 'form' && (
          <form
            className="field-form"
            noValidate
            onSubmit={(e) => {
              e.preventDefault();
              void submit();
            }}
          >
            <label className="field-label">
              <Label text="Commerce" required />
              <input className="field-input" aria-required="true" placeholder="Nom du commerce" value={form.name} onChange={(e) => set({ name: e.target.value })} />
            </label>
            <label className="field-label">
              <Label text="Téléphone" required />
              <input className="field-input" type="tel" inputMode="numeric" placeholder="06 00 00 00 00" value={form.phone} onChange={(e) => set({ phone: e.target.value })} />
            </label>
            <fieldset className="field-label field-dispositions">
              <legend>
                <Label text="Disposition" required />
              </legend>
              {DISPOSITIONS.map((d) => (
                <label key={d.value} className="field-disposition" style={{ borderColor: form.disposition === d.value ? d.colour : undefined }}>
                  <input
                    type="radio"
                    name="disposition"
                    value={d.value}
                    checked={form.disposition === d.value}
                    onChange={() => {
                      haptic.light();
                      set({ disposition: d.value });
                    }}
                  />
                  <span style={{ color: d.colour }}>{d.label}</span>
                </label>
              ))}
            </fieldset>
            <label className="field-label">
              <Label text="Email" />
              <input className="field-input" type="email" placeholder="contact@commerce.fr" value={form.email} onChange={(e) => set({ email: e.target.value })} />
            </label>
            <label className="field-label">
              <Label text="Note" />
              <textarea className="field-input" rows={2} placeholder="Objection, contexte, infos utiles…" value={form.note} onChange={(e) => set({ note: e.target.value })} />
            </label>
            <label className="field-label">
              <Label text="Prochain contact" />
              <input className="field-input" type="datetime-local" value={form.nextContact} onChange={(e) => set({ nextContact: e.target.value })} />
            </label>
            {form.siret && <p className="field-muted">SIRET {form.siret}</p>}
            <button type="submit" className="field-primary-btn" disabled={saving || form.name.trim() === ''}>
              {saving ? 'Enregistrement…' : createdId ? 'Enregistrer la visite' : 'Créer le prospect'}
            </button>
          </form>
        )}
      </div>
    </>
  );
}

export function QuickAddSheet({ open, onClose, fallbackPosition }: QuickAddSheetProps) {
  return (
    <BottomSheet open={open} onClose={onClose} label="Nouveau prospect" full>
      {open && <QuickAddBody onClose={onClose} fallbackPosition={fallbackPosition} />}
    </BottomSheet>
  );
}
