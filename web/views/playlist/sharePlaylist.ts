// "Partager": the system's share sheet where there is one, else the link copied.
import { toast } from '@/shared/ui/toast';
import { capture } from '@/telemetry';

export function playlistLink(id: string, origin = window.location.origin): string {
  return `${origin}/playlist/${encodeURIComponent(id)}`;
}

const isCancel = (error: unknown) => error instanceof Error && error.name === 'AbortError';

export async function sharePlaylist(playlist: { id: string; name: string }): Promise<void> {
  const url = playlistLink(playlist.id);
  if (typeof navigator.share === 'function') {
    try {
      await navigator.share({ title: playlist.name, text: `Découvre la playlist ${playlist.name} sur Tunevara`, url });
      capture('playlist_shared', { playlistId: playlist.id });
      return;
    } catch (error) {
      if (isCancel(error)) return; // the shop closed the sheet
      // no sheet after all (refused, unsupported data): copy the link instead
    }
  }
  try {
    if (!navigator.clipboard) throw new Error('no clipboard');
    await navigator.clipboard.writeText(url);
    toast.success('Lien copié dans le presse-papier');
    capture('playlist_shared', { playlistId: playlist.id });
  } catch {
    toast.error(`Impossible de copier le lien : ${url}`);
  }
}
