// The theme and accent colour that the settings record chooses, applied to the document.
import { DEFAULT_ACCENT } from './settings-store';

export function resolveTheme(theme: unknown, prefersLight: boolean): 'light' | 'dark' {
  if (theme === 'light' || theme === 'dark') return theme;
  return prefersLight ? 'light' : 'dark';
}

function systemPrefersLight(): boolean {
  try {
    return typeof window.matchMedia === 'function' && window.matchMedia('(prefers-color-scheme: light)').matches;
  } catch {
    return false;
  }
}

/** Adds `amount` to each of red, green and blue, clamped, as lower-case #rrggbb. */
export function shiftColor(hex: string, amount: number): string {
  const m = /^#?([0-9a-f]{6})$/i.exec(hex.trim());
  const value = m ? m[1] : DEFAULT_ACCENT.slice(1);
  const parts = [0, 2, 4].map((i) => {
    const c = Number.parseInt(value.slice(i, i + 2), 16) + amount;
    return Math.max(0, Math.min(255, c)).toString(16).padStart(2, '0');
  });
  return `#${parts.join('')}`;
}

export function accentVariables(accent: string | undefined | null): Record<'--accent' | '--accent-hover' | '--accent-light', string> {
  const color = accent && /^#[0-9a-f]{6}$/i.test(accent.trim()) ? accent.trim() : DEFAULT_ACCENT;
  return {
    '--accent': color,
    '--accent-hover': shiftColor(color, -30),
    '--accent-light': shiftColor(color, 30),
  };
}

export function applyTheme(theme: string) {
  document.documentElement.setAttribute('data-theme', resolveTheme(theme, systemPrefersLight()));
}

export function applyAccent(accent: string) {
  const vars = accentVariables(accent);
  for (const [name, value] of Object.entries(vars)) document.documentElement.style.setProperty(name, value);
}
