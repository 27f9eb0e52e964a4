// The row's menu (long press or "Plus d'actions").
import type { Prospect } from '@/service';
import { haptic } from '../haptics';
import { BottomSheet } from './BottomSheet';

export interface RowMenuProps {
  prospect: Prospect | null;
  onClose: () => void;
  onClassify: (p: Prospect) => void;
  onBossAbsent: (p: Prospect) => void;
}

export function RowMenu({ prospect, onClose, onClassify, onBossAbsent }: RowMenuProps) {
  const entry = (label: string, act?: (p: Prospect) => void, className = '') => (
    <button
      type="button"
      className={`field-menu-item ${className}`}
      onClick={() => {
        haptic.light();
        if (prospect && act) act(prospect);
        onClose();
      }}
    >
      {label}
    </button>
  );
  return (
    <BottomSheet open={prospect !== null} onClose={onClose} label="Actions sur ce prospect">
      <h2 className="field-menu-title">{prospect?.name || 'Prospect'}</h2>
      <div className="field-menu">
        {entry('Classer (23 statuses)', onClassify)}
        {entry('Demo planifiée ✓', onClassify)}
        {entry('Patron absent ✗', onBossAbsent)}
        {entry('Note rapide')}
        {entry('Annuler', undefined, 'is-cancel')}
      </div>
    </BottomSheet>
  );
}
