// The output device of the host's native audio: chosen from the host's list,
// remembered under tunevara:audio-sink-id (the same key as the browser's
// choice), given back to the host at start. A chosen device that disappears
// sends the sound to the system's default; the notice says so. A lost sound
// server shows one notice for as long as it is away, replaced when it is back.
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
  const offs: (() => void)[] = [];
  let gone = false;
  const follow = (name: string, handler: (message: string | undefined) => void) =>
    listen<{ message?: string }>(name, (e) => handler(e.payload?.message)).then(
      (u) => (gone ? u() : offs.push(u)),
      () => {},
    );
  follow(AUDIO_EVENTS.deviceLost, (message) => {
    remember('');
    toast.warning(message ?? 'Sortie audio indisponible : lecture sur la sortie par défaut');
  });
  follow(AUDIO_EVENTS.outputLost, (message) => {
    console.warn('[useAudioOutput] output lost');
    toast.warning(message ?? OUTPUT_LOST, { id: OUTPUT_NOTICE, duration: Infinity });
  });
  follow(AUDIO_EVENTS.outputRestored, (message) => {
    toast.success(message ?? 'Son rétabli', { id: OUTPUT_NOTICE, duration: 6000 });
  });
  follow(AUDIO_EVENTS.outputFallback, (message) => {
    toast.warning(message ?? 'Sortie audio principale indisponible : lecture sur une sortie de secours', {
      id: 'audio-output-fallback',
    });
  });
  return () => {
    gone = true;
    offs.splice(0).forEach((off) => off());
  };
}

/** The one notice of a missing output (replaced by the one that says it is back). */
export const OUTPUT_NOTICE = 'audio-output';
export const OUTPUT_LOST = 'Sortie audio indisponible : la musique reprendra d\'elle-même dès que le son sera de retour';
