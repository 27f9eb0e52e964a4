import { describe, expect, it } from 'vitest';
import { GUEST_USER, type AuthUser } from '@/account';
import { canUseFieldMode } from './access';

describe('field mode access', () => {
  it.each<[string, AuthUser | null, boolean]>([
    ['nobody', null, false],
    ['the guest', GUEST_USER, false],
    ['a guest that claims the field role', { ...GUEST_USER, app_metadata: { role: 'field' } }, false],
    ['a shop account', { id: 'u', email: 'gerant@x.fr', app_metadata: { provider: 'email' } }, false],
    ['another role', { id: 'u', app_metadata: { role: 'support' } }, false],
    ['the sales team', { id: 'u', app_metadata: { role: 'field' } }, true],
    ['an administrator by role', { id: 'u', app_metadata: { role: 'admin' } }, true],
    ['an administrator by flag', { id: 'u', isAdmin: true }, true],
  ])('%s: %s', (_name, user, allowed) => {
    expect(canUseFieldMode(user)).toBe(allowed);
  });
});
