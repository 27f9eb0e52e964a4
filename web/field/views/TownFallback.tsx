// Without a position from the device (the desktop often has none), the
// salesperson types the town they prospect and the list sorts from there.
import { useState } from 'react';
import { toast } from '@/shared/ui/toast';
import type { Prospect } from '@/service';
import type { Position } from '../distance';
import { townPosition } from '../town-position';

export function TownFallback({ prospects, onPosition }: { prospects: Prospect[]; onPosition: (p: Position, town: string) => void }) {
  const [town, setTown] = useState('');
  const [busy, setBusy] = useState(false);
  return (
    <form
      className="field-town"
      onSubmit={async (e) => {
        e.preventDefault();
        const typed = town.trim();
        if (!typed) return;
        setBusy(true);
        const found = await townPosition(typed, prospects);
        setBusy(false);
        if (found) onPosition(found, typed);
        else toast.error(`Ville introuvable : ${typed}`);
      }}
    >
      <label className="field-town-label">
        Position indisponible — votre ville
        <input className="field-input" value={town} placeholder="Ex. Paris" onChange={(e) => setTown(e.target.value)} />
      </label>
      <button type="submit" className="field-secondary-btn" disabled={busy || town.trim() === ''}>
        Trier
      </button>
    </form>
  );
}
