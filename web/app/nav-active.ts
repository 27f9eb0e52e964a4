/** A link is active when the path equals its route, or (except "/") lies under it. */
export function isNavActive(pathname: string, to: string, exact = false): boolean {
  if (to === '/' || exact) return pathname === to;
  const base = to.replace(/\/+$/, '');
  return pathname === base || pathname.startsWith(`${base}/`);
}
