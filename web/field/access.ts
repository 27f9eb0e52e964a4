// Who may open field mode: the sales team (the field role) and administrators.
// The guest and shop accounts never do; the service checks the same role on
// every prospect and CRM call.
import type { AuthUser } from '@/account';

export const FIELD_ROLES: ReadonlySet<string> = new Set(['field', 'admin']);

export function canUseFieldMode(user: AuthUser | null | undefined): boolean {
  if (!user || user.isGuest) return false;
  const role = user.app_metadata?.role;
  return user.isAdmin === true || (typeof role === 'string' && FIELD_ROLES.has(role));
}
