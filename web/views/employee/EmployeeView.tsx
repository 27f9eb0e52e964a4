// Employee mode (route /employee): a full-screen, simplified player for the shop's
// staff behind a four-digit PIN. While unlocked it keeps the screen awake and locks
// after five minutes without input; leaving it, by any of its buttons, asks for the
// PIN when one is set.
import { useCallback, useEffect, useState } from 'react';
import { useNavigate } from 'react-router';
import type { Track } from '@/catalog';
import { useWakeLock } from '@/player';
import { EmployeePlayer, type EmployeePlayerProps } from './EmployeePlayer';
import { PinPad } from './PinPad';
import { useEmployeeLock } from './useEmployeeLock';
import { useInactivityLock } from './useInactivityLock';
import './EmployeeView.css';

export type EmployeeViewProps = Omit<EmployeePlayerProps, 'currentTrack' | 'onLock' | 'onExit'> & {
  currentTrack: unknown;
};

type LeaveTarget = 'home' | 'ambiance';

export default function EmployeeView(props: EmployeeViewProps) {
  const navigate = useNavigate();
  const lock = useEmployeeLock();
  // Where to go once the PIN is given again; null while the PIN only unlocks.
  const [leaveTo, setLeaveTo] = useState<LeaveTarget | null>(null);
  const { unlocked, lock: relock, hasPin } = lock;
  const { onSwitchAmbiance } = props;
  const go = useCallback(
    (to: LeaveTarget) => (to === 'ambiance' ? onSwitchAmbiance() : navigate('/')),
    [onSwitchAmbiance, navigate],
  );

  useInactivityLock(unlocked && leaveTo === null, relock);
  useWakeLock(unlocked && leaveTo === null);

  const leave = useCallback(
    (to: LeaveTarget) => {
      relock();
      if (!hasPin) go(to);
      else setLeaveTo(to);
    },
    [relock, hasPin, go],
  );

  useEffect(() => {
    if (unlocked && leaveTo !== null) go(leaveTo);
  }, [unlocked, leaveTo, go]);

  return (
    <div className="employee-view">
      {unlocked && leaveTo === null ? (
        <EmployeePlayer
          {...props}
          currentTrack={(props.currentTrack as Track | null) ?? null}
          onLock={relock}
          onExit={() => leave('home')}
          onSwitchAmbiance={() => leave('ambiance')}
        />
      ) : (
        <PinPad
          key={leaveTo ?? 'unlock'}
          lock={lock}
          leaving={leaveTo !== null}
          onBack={() => leave('home')}
          onCancelLeave={() => setLeaveTo(null)}
        />
      )}
    </div>
  );
}
