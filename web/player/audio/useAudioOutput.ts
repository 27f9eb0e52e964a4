// Choice of the audio output device: routes every deck to the chosen sink where
// the platform can, and remembers it under tunevara:audio-sink-id.
import { useCallback, useEffect, useState } from 'react';
import { readString, removeKey, writeString } from '@/shared/persistence';
import { KEY_AUDIO_SINK_ID } from '@/shared/storage-keys';
import { isDesktopHost } from '@/desktop';
import { capture } from '@/telemetry';

type SinkElement = HTMLMediaElement & { setSinkId?: (id: string) => Promise<void>; sinkId?: string };
type Slot = { current: HTMLMediaElement | null };

function isAppleTouch(): boolean {
  if (typeof navigator === 'undefined') return false;
  const ua = navigator.userAgent;
  if (/iPad|iPhone|iPod/.test(ua)) return true;
  return /Macintosh/.test(ua) && (navigator.maxTouchPoints ?? 0) > 1;
}

function platformPicker(): (() => Promise<{ deviceId: string }>) | null {
  const md = typeof navigator !== 'undefined' ? (navigator.mediaDevices as MediaDevices & { selectAudioOutput?: () => Promise<{ deviceId: string }> }) : undefined;
  return md && typeof md.selectAudioOutput === 'function' ? () => md.selectAudioOutput!() : null;
}

export function useAudioOutput(slots: Slot[]) {
  const [sinkId, setSinkId] = useState<string>(() => readString(KEY_AUDIO_SINK_ID) ?? '');
  const [picking, setPicking] = useState(false);
  const first = slots[0]?.current as SinkElement | null | undefined;
  const supported =
    !isAppleTouch() && (!!(first && typeof first.setSinkId === 'function') || platformPicker() !== null);

  useEffect(() => {
    if (!sinkId) return;
    for (const slot of slots) {
      const el = slot.current as SinkElement | null;
      if (el && typeof el.setSinkId === 'function') {
        el.setSinkId(sinkId).catch((e) => console.warn('[useAudioOutput] setSinkId failed', e));
      }
    }
    writeString(KEY_AUDIO_SINK_ID, sinkId, '[useAudioOutput]');
  }, [sinkId, slots]);

  const pickOutput = useCallback(async () => {
    capture('airplay_picker_opened', { ua: navigator.userAgent });
    setPicking(true);
    try {
      const picker = platformPicker();
      if (picker) {
        const device = await picker();
        if (device?.deviceId) setSinkId(device.deviceId);
      } else if (isDesktopHost()) {
        console.info('[useAudioOutput] Choisissez la sortie audio dans les paramètres son du système.');
      } else {
        console.info('[useAudioOutput] La sortie audio se choisit depuis le centre de contrôle du système.');
      }
    } catch (e) {
      if ((e as Error)?.name !== 'NotAllowedError') console.warn('[useAudioOutput] picker error', e);
    } finally {
      setPicking(false);
    }
  }, []);

  const reset = useCallback(() => {
    setSinkId('');
    removeKey(KEY_AUDIO_SINK_ID);
  }, []);

  return { sinkId, supported, picking, pickOutput, reset };
}
