import { describe, expect, it, vi } from 'vitest';
import { act, fireEvent, render, screen, within } from '@testing-library/react';
import { MemoryRouter } from 'react-router';
import { pendingCaptures } from '@/telemetry';
import { InlineSearchBar } from './InlineSearchBar';

function renderBar(url = '/') {
  const actions = { onSelectTrack: vi.fn(), onSelectPlaylist: vi.fn(), onSelectGenre: vi.fn() };
  render(
    <MemoryRouter initialEntries={[url]}>
      <InlineSearchBar {...actions} />
    </MemoryRouter>,
  );
  return actions;
}

const captured = (event: string) => pendingCaptures().filter((c) => c.event === event).map((c) => c.properties);

describe('InlineSearchBar', () => {
  it('sends chip_filter_applied for each chip change', () => {
    renderBar();
    fireEvent.focus(screen.getByRole('searchbox', { name: 'Rechercher' }));
    const chips = screen.getByRole('group', { name: 'Filtres' });
    const before = captured('chip_filter_applied').length;
    fireEvent.click(within(chips).getByRole('button', { name: '90–120 BPM' }));
    fireEvent.click(within(chips).getByRole('button', { name: '90–120 BPM' }));
    fireEvent.click(within(chips).getByRole('button', { name: 'chill' }));
    fireEvent.click(within(chips).getByRole('button', { name: '≥70 energy' }));
    expect(captured('chip_filter_applied').slice(before)).toEqual([
      { type: 'bpm', value: 'mid', active: true },
      { type: 'bpm', value: 'mid', active: false },
      { type: 'genre', value: 'chill', active: true },
      { type: 'energy', value: 'high', active: true },
    ]);
  });

  it('Enter chooses the first result; choosing a track plays it and empties the field', () => {
    const actions = renderBar('/?q=bossa');
    const field = screen.getByRole('searchbox', { name: 'Rechercher' });
    expect(field).toHaveValue('bossa');
    fireEvent.keyDown(field, { key: 'Enter' });
    expect(actions.onSelectTrack).toHaveBeenCalledWith(expect.objectContaining({ id: 3 }));
    expect(field).toHaveValue('');
  });

  it('a final voice result is cleaned, put in the field and reported', () => {
    let instance: { onresult: (e: unknown) => void; onend: () => void } | null = null;
    class FakeRecognition {
      onresult = () => {};
      onend = () => {};
      onerror = () => {};
      start() {
        instance = this as unknown as typeof instance;
      }
      stop() {}
      abort() {}
    }
    (window as unknown as { webkitSpeechRecognition?: unknown }).webkitSpeechRecognition = FakeRecognition;
    try {
      renderBar();
      fireEvent.click(screen.getByRole('button', { name: 'Recherche vocale' }));
      const final = Object.assign([{ transcript: 'mets de la musique jazz' }], { isFinal: true });
      act(() => {
        instance!.onresult({ resultIndex: 0, results: [final] });
        instance!.onend();
      });
      expect(screen.getByRole('searchbox', { name: 'Rechercher' })).toHaveValue('jazz');
      expect(captured('voice_search_used').at(-1)).toEqual({ query: 'jazz', lang: 'fr-FR' });
    } finally {
      delete (window as unknown as { webkitSpeechRecognition?: unknown }).webkitSpeechRecognition;
    }
  });
});
