/** The product name in lower case, its last four letters in the accent colour. */
export function LogoText() {
  return (
    <span className="logo-text">
      tune<span className="logo-accent">vara</span>
    </span>
  );
}

export function LogoGlyph() {
  return (
    <svg className="logo-glyph" width="28" height="28" viewBox="0 0 28 28" aria-hidden="true" focusable="false">
      <rect x="2" y="4" width="11" height="20" rx="3" fill="currentColor" opacity="0.55" />
      <rect x="15" y="4" width="11" height="20" rx="3" fill="var(--accent)" />
    </svg>
  );
}

export function LogoBars() {
  return (
    <span className="logo-bars" aria-hidden="true">
      <span />
      <span />
      <span />
      <span />
      <span />
    </span>
  );
}
