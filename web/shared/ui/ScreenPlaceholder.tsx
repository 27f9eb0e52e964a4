import type { ReactNode } from 'react';
import './ScreenPlaceholder.css';

/** The frame of a screen whose content comes with a later feature. */
export function ScreenPlaceholder({ title, text, children }: { title: string; text: string; children?: ReactNode }) {
  return (
    <div className="main-view screen-placeholder">
      <header className="screen-placeholder-header">
        <h1>{title}</h1>
        <p>{text}</p>
      </header>
      {children}
    </div>
  );
}
