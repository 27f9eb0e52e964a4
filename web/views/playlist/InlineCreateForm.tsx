// The small "new playlist" form the add menus open: a name, Annuler, Créer la playlist.
import { useEffect, useRef, useState, type FormEvent, type KeyboardEvent } from 'react';

export function InlineCreateForm({ onCreate, onCancel }: { onCreate: (name: string) => void; onCancel: () => void }) {
  const [name, setName] = useState('');
  const input = useRef<HTMLInputElement>(null);
  useEffect(() => {
    const timer = setTimeout(() => input.current?.focus(), 30);
    return () => clearTimeout(timer);
  }, []);

  const submit = (e?: FormEvent) => {
    e?.preventDefault();
    const trimmed = name.trim();
    if (trimmed) onCreate(trimmed);
  };
  const onKey = (e: KeyboardEvent) => {
    if (e.key === 'Escape') {
      e.preventDefault();
      onCancel();
    }
  };

  return (
    <form className="playlist-create-form" onSubmit={submit} onKeyDown={onKey}>
      <input
        ref={input}
        type="text"
        aria-label="Nom de la playlist"
        placeholder="Nom de la playlist"
        maxLength={60}
        value={name}
        onChange={(e) => setName(e.target.value)}
      />
      <button type="button" className="btn btn-ghost" aria-label="Annuler" onClick={onCancel}>
        Annuler
      </button>
      <button type="submit" className="btn btn-primary" aria-label="Créer la playlist" disabled={!name.trim()}>
        Créer la playlist
      </button>
    </form>
  );
}
