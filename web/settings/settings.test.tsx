import { act, render, renderHook, screen } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import type { ReactNode } from 'react';

const captured: [string, Record<string, unknown>][] = [];
vi.mock('@/telemetry/capture', () => ({
  capture: (event: string, props: Record<string, unknown> = {}) => captured.push([event, props]),
}));
const acknowledge = vi.fn((_path: string, _input: unknown) => Promise.resolve(null));
vi.mock('@/service/client', () => ({
  callMutation: (path: string, input: unknown) => acknowledge(path, input),
}));

import { accentVariables, DEFAULT_SETTINGS, SettingsProvider, settingsStore, shiftColor, useSettings } from '.';

function prefersLight(light: boolean) {
  window.matchMedia = vi.fn((query: string) => ({
    matches: light && query.includes('light'),
    media: query,
    addEventListener: () => {},
    removeEventListener: () => {},
  })) as unknown as typeof window.matchMedia;
}

const wrapper = ({ children }: { children: ReactNode }) => <SettingsProvider>{children}</SettingsProvider>;
const root = () => document.documentElement;

beforeEach(() => {
  captured.length = 0;
  prefersLight(false);
  root().removeAttribute('data-theme');
  root().removeAttribute('style');
  settingsStore.reload();
});
afterEach(() => vi.restoreAllMocks());

describe('settings record', () => {
  it.each([
    ['nothing stored, dark system', null, false, { ...DEFAULT_SETTINGS }, 'dark'],
    ['nothing stored, light system', null, true, { ...DEFAULT_SETTINGS }, 'light'],
    ['only a light theme', '{"theme":"light"}', false, { ...DEFAULT_SETTINGS, theme: 'light' }, 'light'],
    ['unparsable text', '{"theme":', true, { ...DEFAULT_SETTINGS }, 'light'],
    ['a business with only a name replaces the default one', '{"business":{"name":"Chez Léa"}}', false, { ...DEFAULT_SETTINGS, business: { name: 'Chez Léa' } }, 'dark'],
    ['an unknown theme follows the system', '{"theme":"sepia"}', true, { ...DEFAULT_SETTINGS, theme: 'sepia' }, 'light'],
  ])('%s', (_n, stored, light, expected, theme) => {
    prefersLight(light);
    if (stored !== null) localStorage.setItem('tunevara:settings', stored);
    settingsStore.reload();
    const { result } = renderHook(() => useSettings(), { wrapper });
    expect(result.current.settings).toEqual(expected);
    expect(root().getAttribute('data-theme')).toBe(theme);
    expect(root().style.getPropertyValue('--accent')).toBe('#e8a87c');
  });

  it('updates merge one level deep, write the whole record, and apply theme and accent', () => {
    const { result } = renderHook(() => useSettings(), { wrapper });
    act(() => result.current.updateSettings({ theme: 'light', accentColor: '#3366ff' }));
    act(() => result.current.updateSettings({ crossfadeDuration: 6 }));
    expect(JSON.parse(localStorage.getItem('tunevara:settings')!)).toEqual({
      ...DEFAULT_SETTINGS,
      theme: 'light',
      accentColor: '#3366ff',
      crossfadeDuration: 6,
    });
    expect(root().getAttribute('data-theme')).toBe('light');
    expect(root().style.getPropertyValue('--accent-hover')).toBe('#1548e1');
    expect(root().style.getPropertyValue('--accent-light')).toBe('#5184ff');
    act(() => result.current.resetSettings());
    expect(result.current.settings).toEqual(DEFAULT_SETTINGS);
    expect(JSON.parse(localStorage.getItem('tunevara:settings')!)).toEqual(DEFAULT_SETTINGS);
  });

  it('business_changed only when the type really changes', () => {
    const { result } = renderHook(() => useSettings(), { wrapper });
    act(() => result.current.updateSettings({ business: { name: 'A', type: 'restaurant', address: '' } }));
    expect(captured).toEqual([]);
    act(() => result.current.updateSettings({ business: { name: 'A', type: 'bar', address: '' } }));
    expect(captured).toEqual([['business_changed', { from: 'restaurant', to: 'bar' }]]);
  });

  it('outside the provider the hook fails with its message', () => {
    vi.spyOn(console, 'error').mockImplementation(() => {});
    expect(() => renderHook(() => useSettings())).toThrow('useSettingsContext must be inside SettingsProvider');
  });
});

describe('accent colour', () => {
  it.each([
    ['#e8a87c', '#ca8a5e', '#ffc69a'],
    ['#000000', '#000000', '#1e1e1e'],
    ['#FFFFFF', '#e1e1e1', '#ffffff'],
    ['', '#ca8a5e', '#ffc69a'],
  ])('%s → hover %s, light %s', (accent, hover, light) => {
    const vars = accentVariables(accent);
    expect(vars['--accent-hover']).toBe(hover);
    expect(vars['--accent-light']).toBe(light);
  });

  it('shifts clamp each component', () => {
    expect(shiftColor('#10f0a0', 30)).toBe('#2effbe');
    expect(shiftColor('#10f0a0', -30)).toBe('#00d282');
  });
});

describe('onboarding and disclosure state', () => {
  it('reads onboarding answers and the acknowledgement once at start', () => {
    localStorage.setItem('tunevara:onboarded', '{"businessType":"spa","moods":["chill"],"completedAt":1}');
    localStorage.setItem('tunevara:ai-disclosure-acknowledged-v1', 'true');
    const { result } = renderHook(() => useSettings(), { wrapper });
    expect(result.current.showOnboarding).toBe(false);
    expect(result.current.userPrefs).toEqual({ businessType: 'spa', moods: ['chill'], completedAt: 1 });
    expect(result.current.hasAcknowledgedAIDisclosure).toBe(true);
  });

  it('unreadable answers give null prefs but onboarding counts as done', () => {
    localStorage.setItem('tunevara:onboarded', 'yes');
    const { result } = renderHook(() => useSettings(), { wrapper });
    expect(result.current.showOnboarding).toBe(false);
    expect(result.current.userPrefs).toBeNull();
  });

  it('acknowledging writes the key and tells the service; a failure is logged and kept pending for the next start', async () => {
    const warn = vi.spyOn(console, 'warn').mockImplementation(() => {});
    acknowledge.mockRejectedValueOnce(new Error('503'));
    function Probe() {
      const s = useSettings();
      return (
        <button type="button" onClick={s.hasAcknowledgedAIDisclosure ? s.relaunchAIDisclosure : s.acknowledgeAIDisclosure}>
          {s.hasAcknowledgedAIDisclosure ? 'oui' : 'non'}
        </button>
      );
    }
    render(<Probe />, { wrapper });
    await act(async () => screen.getByRole('button').click());
    expect(screen.getByRole('button').textContent).toBe('oui');
    expect(localStorage.getItem('tunevara:ai-disclosure-acknowledged-v1')).toBe('true');
    expect(acknowledge).toHaveBeenCalledWith('compliance.acknowledgeAIDisclosure', { disclosureType: 'ai_first_launch' });
    await vi.waitFor(() => expect(warn.mock.calls.map((c) => c[0])).toContain('[ai-disclosure] DB persist failed (best-effort):'));
    expect(localStorage.getItem('tunevara:ai-disclosure-sync-pending')).not.toBeNull();
    await act(async () => screen.getByRole('button').click());
    expect(localStorage.getItem('tunevara:ai-disclosure-acknowledged-v1')).toBeNull();
  });
});
