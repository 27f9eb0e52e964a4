// The output device of the host's native audio: chosen from the host's list,
// remembered under tunevara:audio-sink-id (the same key as the browser's
// choice), given back to the host at start. A chosen device that disappears
// sends the sound to the system's default; the notice says so.
import { toast } from '@/shared/ui/toast';
import { readString, removeKey, writeString } from '@/shared/persistence';
import { KEY_AUDIO_SINK_ID } from '@/shared/storage-keys';
import { listen, nativeAudio, AUDIO_EVENTS, type OutputDeviceInfo } from '@/desktop';

/** The remembered device ("" for the system's default). */
export const rememberedOutput = () => readString(KEY_AUDIO_SINK_ID) ?? '';

function remember(id: string): void {
  if (id) writeString(KEY_AUDIO_SINK_ID, id, '[useAudioOutput]');
  else removeKey(KEY_AUDIO_SINK_ID);
}

/** The host's output devices, the system's default first (id ""). */
export function listNativeOutputs(): Promise<OutputDeviceInfo[]> {
  return nativeAudio.outputDevices();
}

/** Plays on the device; the previous choice stays when the host refuses it. */
export async function chooseNativeOutput(id: string): Promise<void> {
  try {
    await nativeAudio.setOutputDevice(id);
    remember(id);
  } catch (e) {
    toast.error(e instanceof Error ? e.message : String(e));
  }
}

/** Gives the remembered device back to the host and follows its disappearance; returns the clean-up. */
export function followNativeOutput(): () => void {
  const remembered = rememberedOutput();
  if (remembered) {
    nativeAudio.setOutputDevice(remembered).catch(() => {
      toast.warning('La sortie audio choisie est absente : lecture sur la sortie par défaut');
      remember('');
    });
  }
  let off: (() => void) | null = null;
  let gone = false;
  listen<{ message?: string }>(AUDIO_EVENTS.deviceLost, (e) => {
    remember('');
    toast.warning(e.payload?.message ?? 'Sortie audio indisponible : lecture sur la sortie par défaut');
  }).then(
    (u) => (gone ? u() : (off = u)),
    () => {},
  );
  return () => {
    gone = true;
    off?.();
  };
}
