// The large play button (plays in the current mode) and the mode menu (choosing a
// mode makes it current and plays at once).
import * as Menu from '@radix-ui/react-dropdown-menu';
import { ChevronDown, Play } from 'lucide-react';
import { PLAY_MODES, modeLabel, type PlaylistPlayMode } from './playModes';

export function PlayModeControls({
  mode,
  disabled,
  onPlay,
}: {
  mode: PlaylistPlayMode;
  disabled: boolean;
  onPlay: (mode: PlaylistPlayMode) => void;
}) {
  return (
    <>
      <button
        type="button"
        className="playlist-play-btn"
        aria-label={`Lecture — mode ${modeLabel(mode)}`}
        disabled={disabled}
        onClick={() => onPlay(mode)}
      >
        <Play size={26} fill="currentColor" aria-hidden="true" />
      </button>
      <Menu.Root modal={false}>
        <Menu.Trigger asChild>
          <button
            type="button"
            className="playlist-mode-btn"
            aria-label={`Mode actuel : ${modeLabel(mode)}. Changer de mode.`}
            disabled={disabled}
          >
            {modeLabel(mode)} <ChevronDown size={16} aria-hidden="true" />
          </button>
        </Menu.Trigger>
        <Menu.Portal>
          <Menu.Content className="app-menu" align="start" sideOffset={6}>
            {PLAY_MODES.map((m) => (
              <Menu.Item
                key={m.mode}
                className={`app-menu-item${m.mode === mode ? ' is-current' : ''}`}
                onSelect={() => onPlay(m.mode)}
              >
                <span>
                  {m.label}
                  <span className="app-menu-sub">{m.sub}</span>
                </span>
              </Menu.Item>
            ))}
            <div className="app-menu-info">
              <strong>Découvrez la Lecture intelligente</strong>
              <p>
                Une nouvelle façon d&apos;écouter en lecture aléatoire. Découvrez des nouveautés en intégrant à votre
                playlist des recommandations adaptées à l&apos;ambiance de votre commerce.
              </p>
            </div>
          </Menu.Content>
        </Menu.Portal>
      </Menu.Root>
    </>
  );
}
