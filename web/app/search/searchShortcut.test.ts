import { afterEach, beforeEach, describe, expect, it } from 'vitest';
import { useUIStore } from '@/shared/ui-store';
import { installSearchShortcut } from './searchShortcut';

let uninstall: () => void;
beforeEach(() => {
  useUIStore.getState().closeSearch();
  uninstall = installSearchShortcut();
});
afterEach(() => uninstall());

function press(init: KeyboardEventInit, target: EventTarget = window) {
  const event = new KeyboardEvent('keydown', { bubbles: true, cancelable: true, ...init });
  target.dispatchEvent(event);
  return event;
}

describe('search shortcut', () => {
  it.each<[string, KeyboardEventInit, boolean]>([
    ['Ctrl+K', { key: 'k', ctrlKey: true }, true],
    ['⌘K', { key: 'k', metaKey: true }, true],
    ['Ctrl+Shift+K', { key: 'K', ctrlKey: true, shiftKey: true }, true],
    ['k alone', { key: 'k' }, false],
    ['Ctrl+J', { key: 'j', ctrlKey: true }, false],
  ])('%s', (_name, init, toggles) => {
    const event = press(init);
    expect(useUIStore.getState().searchOpen).toBe(toggles);
    expect(event.defaultPrevented).toBe(toggles);
  });

  it('toggles, from a text field too', () => {
    const field = document.body.appendChild(document.createElement('input'));
    field.focus();
    press({ key: 'k', ctrlKey: true }, field);
    expect(useUIStore.getState().searchOpen).toBe(true);
    press({ key: 'k', ctrlKey: true }, field);
    expect(useUIStore.getState().searchOpen).toBe(false);
    field.remove();
  });
});
