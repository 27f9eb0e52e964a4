// The employee lock as a React hook: whether the screen is unlocked, the last
// error, whether a PIN exists, and the end of the running lock-out. A timer ends
// the lock-out by itself, so the keys come back without any press.
import { useCallback, useEffect, useState } from 'react';
import { cooldownUntil, hasStoredPin, storePin, verifyStoredPin } from './pinLock';

export interface EmployeeLock {
  unlocked: boolean;
  error: string | null;
  hasPin: boolean;
  /** End of the running lock-out (ms since the epoch), 0 when none runs. */
  cooldownUntil: number;
  setPin: (pin: string) => Promise<boolean>;
  verifyPin: (pin: string) => Promise<boolean>;
  lock: () => void;
}

export function useEmployeeLock(): EmployeeLock {
  const [unlocked, setUnlocked] = useState(false);
  const [error, setError] = useState<string | null>(null);
  const [hasPin, setHasPin] = useState(hasStoredPin);
  const [until, setUntil] = useState(() => cooldownUntil(Date.now()));

  useEffect(() => {
    if (!until) return;
    const id = window.setTimeout(() => setUntil(cooldownUntil(Date.now())), Math.max(0, until - Date.now()) + 50);
    return () => window.clearTimeout(id);
  }, [until]);

  const setPin = useCallback(async (pin: string) => {
    const failure = await storePin(pin);
    setError(failure);
    if (failure) return false;
    setHasPin(true);
    setUntil(0);
    return true;
  }, []);

  const verifyPin = useCallback(async (pin: string) => {
    const verdict = await verifyStoredPin(pin, Date.now());
    if (verdict.ok) {
      setError(null);
      setUntil(0);
      setUnlocked(true);
      return true;
    }
    setError(verdict.error);
    setUntil(verdict.cooldownUntil);
    return false;
  }, []);

  const lock = useCallback(() => {
    setUnlocked(false);
    setError(null);
  }, []);

  return { unlocked, error, hasPin, cooldownUntil: until, setPin, verifyPin, lock };
}
