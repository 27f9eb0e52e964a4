// The four-digit pad of the locked employee screen: choose a PIN (typed twice),
// or type it to unlock or to leave.
import { useEffect, useState } from 'react';
import { ArrowLeft, Delete } from 'lucide-react';
import type { EmployeeLock } from './useEmployeeLock';

export type PadMode = 'set' | 'confirm' | 'verify';
const PIN_LENGTH = 4;

const HEADINGS: Record<PadMode, [string, string]> = {
  set: ['Définissez votre PIN', 'Choisissez un PIN à 4 chiffres pour le mode employé'],
  confirm: ['Confirmez le PIN', 'Saisissez à nouveau le même PIN'],
  verify: ['Saisissez votre PIN', 'Mode restreint pour vos collaborateurs'],
};

export interface PinPadProps {
  lock: EmployeeLock;
  /** Set when the PIN is asked to leave employee mode rather than to unlock it. */
  leaving: boolean;
  onBack: () => void;
  onCancelLeave: () => void;
}

/** True while the lock-out runs; redraws once when it ends. */
function useLockedOut(until: number): boolean {
  const [, redraw] = useState(0);
  useEffect(() => {
    if (!until) return;
    const id = window.setTimeout(() => redraw((n) => n + 1), Math.max(0, until - Date.now()) + 20);
    return () => window.clearTimeout(id);
  }, [until]);
  return until > Date.now();
}

export function PinPad({ lock, leaving, onBack, onCancelLeave }: PinPadProps) {
  const [mode, setMode] = useState<PadMode>(() => (lock.hasPin ? 'verify' : 'set'));
  const [entry, setEntry] = useState('');
  const [first, setFirst] = useState('');
  const [busy, setBusy] = useState(false);
  const lockedOut = useLockedOut(lock.cooldownUntil);
  const disabled = lockedOut || busy;

  const submit = async (pin: string) => {
    setEntry('');
    if (mode === 'set') {
      setFirst(pin);
      setMode('confirm');
      return;
    }
    setBusy(true);
    try {
      if (mode === 'confirm') {
        if (pin === first && (await lock.setPin(pin))) setMode('verify');
        else if (pin !== first) setMode('set');
        setFirst('');
      } else {
        await lock.verifyPin(pin);
      }
    } finally {
      setBusy(false);
    }
  };

  const press = (digit: string) => {
    if (disabled || entry.length >= PIN_LENGTH) return;
    const next = entry + digit;
    setEntry(next);
    if (next.length === PIN_LENGTH) void submit(next);
  };

  const [heading, text] = HEADINGS[mode];
  return (
    <div className="employee-pad">
      <button type="button" className="employee-back" aria-label="Retour à l'accueil" onClick={onBack}>
        <ArrowLeft size={18} aria-hidden="true" /> Retour
      </button>
      <h1>{leaving && mode === 'verify' ? 'PIN requis pour quitter' : heading}</h1>
      <p className="employee-pad-text">{text}</p>
      <p className="employee-pad-note">
        Le mode employé ne donne accès qu'au lecteur simplifié : en sortir demande le PIN.
      </p>
      <div className="employee-dots" aria-label={`${entry.length} chiffre(s) saisi(s)`}>
        {Array.from({ length: PIN_LENGTH }, (_, i) => (
          <span key={i} className={i < entry.length ? 'is-filled' : ''} />
        ))}
      </div>
      {lock.error && (
        <p role="alert" className="employee-error">
          {lock.error}
        </p>
      )}
      <div className="employee-keys">
        {['1', '2', '3', '4', '5', '6', '7', '8', '9'].map((d) => (
          <button key={d} type="button" disabled={disabled} onClick={() => press(d)}>
            {d}
          </button>
        ))}
        <button type="button" disabled={disabled} onClick={() => setEntry('')}>
          Effacer
        </button>
        <button type="button" disabled={disabled} onClick={() => press('0')}>
          0
        </button>
        <button
          type="button"
          aria-label="Supprimer le dernier chiffre"
          disabled={disabled || entry.length === 0}
          onClick={() => setEntry((e) => e.slice(0, -1))}
        >
          <Delete size={20} aria-hidden="true" />
        </button>
      </div>
      {leaving && (
        <button type="button" className="employee-cancel" onClick={onCancelLeave}>
          Rester en mode employé
        </button>
      )}
    </div>
  );
}
