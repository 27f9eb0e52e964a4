import { StrictMode } from 'react';
import { createRoot } from 'react-dom/client';
import { desktopBootstrap } from '@/desktop';
import { runLocalMigration } from '@/library';
import { App } from './App';
import { installSearchShortcut } from './search/searchShortcut';
import './styles.css';

// The desktop bootstrap runs beside the first render, never in its way.
desktopBootstrap().catch((error: unknown) => console.error('[Desktop] IPC bootstrap failed', error));

// Before the first render, so every screen starts from the migrated library.
runLocalMigration();

// Before the first render, so the first Ctrl+K is never lost.
installSearchShortcut();

const root = document.getElementById('root');
if (!root) throw new Error('élément #root introuvable');
createRoot(root).render(
  <StrictMode>
    <App />
  </StrictMode>,
);
