import type { ComponentProps } from 'react';
import { Speaker } from 'lucide-react';

/** The player bar's "choose the audio output" button, whichever way the choice is made. */
export function OutputButton(props: ComponentProps<'button'> & { title: string }) {
  return (
    <button type="button" className="player-btn small player-output-btn" aria-label="Choisir la sortie audio" {...props}>
      <Speaker size={18} aria-hidden="true" />
    </button>
  );
}
