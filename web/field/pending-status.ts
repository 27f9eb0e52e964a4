// The left swipe's shortcut status ("Patron absent — Revisiter"): it leaves
// after the undo window of its toast, with the revisit date the status
// requires (tomorrow, the salesperson's own date), and is sent at once if
// field mode closes before the window ends.
import { useCallback, useEffect, useRef } from 'react';
import { toast } from '@/shared/ui/toast';
import { trpc } from '@/service';
import { localIsoDate } from './local-date';

export const UNDO_WINDOW_MS = 5000;
export const BOSS_ABSENT_STATUS = 'E_BOSS_ABSENT_REVISIT';

export function tomorrowIsoDate(now: Date = new Date()): string {
  const next = new Date(now.getFullYear(), now.getMonth(), now.getDate() + 1, 12);
  return localIsoDate(next);
}

interface Pending {
  timer: ReturnType<typeof setTimeout>;
  send: () => void;
}

export function useBossAbsentShortcut(): (prospect: { id: string; name: string }) => void {
  const pending = useRef(new Map<string, Pending>());

  useEffect(() => {
    const waiting = pending.current;
    return () => {
      for (const p of [...waiting.values()]) {
        clearTimeout(p.timer);
        p.send();
      }
    };
  }, []);

  return useCallback(({ id, name }) => {
    const previous = pending.current.get(id);
    if (previous) clearTimeout(previous.timer);
    const text = `${name} — Patron absent, à revisiter`;
    const send = () => {
      pending.current.delete(id);
      trpc.salons.confirmStatus.mutate({ salonId: id, status: BOSS_ABSENT_STATUS, metadata: { date: tomorrowIsoDate() } }).then(
        () => void trpc.salons.list.invalidate(),
        () => toast.error('Erreur lors de la mise à jour'),
      );
    };
    const timer = setTimeout(send, UNDO_WINDOW_MS);
    pending.current.set(id, { timer, send });
    toast(text, {
      id: `boss-absent-${id}`,
      icon: '👤',
      duration: UNDO_WINDOW_MS,
      action: {
        label: 'Annuler',
        onClick: () => {
          clearTimeout(timer);
          pending.current.delete(id);
          toast('Statut annulé', { id: `boss-absent-${id}` });
        },
      },
    });
  }, []);
}
