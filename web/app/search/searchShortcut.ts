// Ctrl+K / ⌘K toggles the global search dialog, from anywhere, text fields
// included. Listening from the start-up script itself (not from a component's
// effect) means a shortcut pressed while the first screen is still being put
// together is not lost: the dialog opens as soon as it has loaded.
import { useUIStore } from '@/shared/ui-store';

function onKey(event: KeyboardEvent) {
  if (!(event.ctrlKey || event.metaKey) || (event.key !== 'k' && event.key !== 'K')) return;
  event.preventDefault();
  const ui = useUIStore.getState();
  ui.setSearchOpen(!ui.searchOpen);
}

/** Installs the shortcut once; returns its removal. */
export function installSearchShortcut(): () => void {
  window.addEventListener('keydown', onKey);
  return () => window.removeEventListener('keydown', onKey);
}
