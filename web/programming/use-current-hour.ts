// The current local time, refreshed on every full hour and when the page comes back,
// for screens that highlight the hour that is playing.
import { useEffect, useState } from 'react';
import { nextFullHour } from './schedule-clock';

export function useCurrentHour(): Date {
  const [now, setNow] = useState(() => new Date());
  useEffect(() => {
    let timer: ReturnType<typeof setTimeout>;
    const refresh = () => {
      clearTimeout(timer);
      const at = new Date();
      setNow(at);
      timer = setTimeout(refresh, nextFullHour(at).getTime() - at.getTime() + 250);
    };
    refresh();
    const onVisible = () => document.visibilityState === 'visible' && refresh();
    document.addEventListener('visibilitychange', onVisible);
    return () => {
      clearTimeout(timer);
      document.removeEventListener('visibilitychange', onVisible);
    };
  }, []);
  return now;
}
