// The player bar at the bottom of every screen (windows 768 px and wider); on
// narrower windows the mini player takes its place.
import { lazy, Suspense, useRef, useState } from 'react';
import {
  Ban,
  Heart,
  ListMusic,
  Pause,
  Play,
  Plus,
  Repeat,
  Repeat1,
  RotateCcw,
  RotateCw,
  Shuffle,
  SkipBack,
  SkipForward,
  Sparkles,
  ArrowRight,
  Volume2,
  VolumeX,
} from 'lucide-react';
import { PlaylistCover } from '@/catalog';
import { useUIStore } from '@/shared/ui-store';
import { banTrackWithUndo } from '@/library';
import { graph } from '../audio/audioGraph';
import { playsNatively } from '../audio/audioGraph';
import { useAudioOutput } from '../audio/useAudioOutput';
import { OutputButton } from './OutputButton';
import { useControllerStore } from '../controller/controllerStore';
import { formatTime, type PlaybackMode, type RepeatMode } from '../controller/rules';
import { usePlayerActions, usePlayerState } from '../player-context';
import { AddMenu } from './AddMenu';
import { useRegisterBar } from './barMounted';
import { MiniPlayerView } from './MiniPlayer';
import { useNarrowScreen } from '@/shared/platform';
import './player.css';

// The host's output menu (and its menu library) loads after the first paint.
const NativeOutputMenu = lazy(() => import('./NativeOutputMenu'));

export const MODE_LABELS: Record<PlaybackMode, string> = {
  sequential: "Lecture dans l'ordre",
  shuffle: 'Lecture aléatoire',
  smart: 'Lecture intelligente',
};
export const REPEAT_LABELS: Record<RepeatMode, string> = {
  off: 'Répétition désactivée',
  all: 'Répéter la playlist',
  one: 'Répéter cette piste',
};

// The two decks, for the output choice (one list: a new one each render would
// re-apply the sink and rewrite its key at every position report).
const DECK_SLOTS = [graph.audioRefA, graph.audioRefB];

function ModeIcon({ mode }: { mode: PlaybackMode }) {
  if (mode === 'shuffle') return <Shuffle size={18} aria-hidden="true" />;
  if (mode === 'smart') return <Sparkles size={18} aria-hidden="true" />;
  return <ArrowRight size={18} aria-hidden="true" />;
}

function SeekIcon({ back }: { back: boolean }) {
  const Icon = back ? RotateCcw : RotateCw;
  return (
    <span className="player-seek-icon" aria-hidden="true">
      <Icon size={22} />
      <span className="player-seek-num">10</span>
    </span>
  );
}

export function PlayerBarView() {
  const { currentTrack, isPlaying, currentTime, duration, volume, isLiked } = usePlayerState();
  const { setIsPlaying, setVolume, toggleLike } = usePlayerActions();
  const mode = useControllerStore((s) => s.mode);
  const repeat = useControllerStore((s) => s.repeat);
  const ops = useControllerStore((s) => s.ops);
  const isQueueOpen = useUIStore((s) => s.isQueueOpen);
  const toggleQueue = useUIStore((s) => s.toggleQueue);
  const openFullscreen = useUIStore((s) => s.openFullscreen);
  const [menuOpen, setMenuOpen] = useState(false);
  const addBtn = useRef<HTMLButtonElement>(null);
  const output = useAudioOutput(DECK_SLOTS);

  if (!currentTrack) {
    return <div className="player player-empty">Sélectionnez un morceau pour commencer</div>;
  }
  const liked = isLiked(currentTrack.id);
  const pct = duration > 0 ? Math.min(100, (currentTime / duration) * 100) : 0;

  return (
    <section className="player" role="region" aria-label="Lecteur audio">
      <div className="player-track">
        <PlaylistCover
          cover={currentTrack.cover}
          name={currentTrack.title}
          size={56}
          className="player-cover"
          onClick={openFullscreen}
        />
        <div className="player-track-text">
          <button
            type="button"
            className="player-title-btn"
            aria-label={`Ouvrir le plein écran — ${currentTrack.title}`}
            onClick={openFullscreen}
          >
            {currentTrack.title}
          </button>
          <div className="player-artist">{currentTrack.artist}</div>
        </div>
        <button
          type="button"
          className={`player-like${liked ? ' liked' : ''}`}
          aria-label={liked ? 'Retirer des favoris' : 'Ajouter aux favoris'}
          aria-pressed={liked}
          onClick={() => toggleLike(currentTrack.id)}
        >
          <Heart size={20} fill={liked ? 'currentColor' : 'none'} strokeWidth={liked ? 0 : 1.8} aria-hidden="true" />
        </button>
        <button
          type="button"
          className="player-action-btn player-ban-btn"
          aria-label={`Bannir ${currentTrack.title}`}
          title="Ne plus jamais jouer ce morceau"
          onClick={() => banTrackWithUndo(currentTrack)}
        >
          <Ban size={18} aria-hidden="true" />
        </button>
        <div className="player-add-wrap">
          <button
            ref={addBtn}
            type="button"
            className={`player-action-btn${menuOpen ? ' active' : ''}`}
            aria-label="Ajouter à une playlist"
            title="Ajouter à une playlist"
            aria-haspopup="menu"
            aria-expanded={menuOpen}
            onClick={() => setMenuOpen((o) => !o)}
          >
            <Plus size={18} aria-hidden="true" />
          </button>
          {menuOpen && <AddMenu track={currentTrack} anchor={addBtn} onClose={() => setMenuOpen(false)} />}
        </div>
      </div>

      <div className="player-center" data-tour="player-controls">
        <div className="player-controls">
          <button
            type="button"
            className={`player-btn player-mode-btn is-${mode}`}
            aria-label={MODE_LABELS[mode]}
            title={MODE_LABELS[mode]}
            onClick={() => ops?.cycleMode()}
          >
            <ModeIcon mode={mode} />
          </button>
          <button
            type="button"
            className="player-btn player-seek-btn"
            aria-label="Reculer de 10 secondes"
            title="Reculer 10s"
            onClick={() => ops?.seekRelative(-10)}
          >
            <SeekIcon back />
          </button>
          <button type="button" className="player-btn small" aria-label="Piste précédente" onClick={() => ops?.playPrev()}>
            <SkipBack size={20} aria-hidden="true" />
          </button>
          <button
            type="button"
            className="player-btn play-btn"
            aria-label={`${isPlaying ? 'Mettre en pause : ' : 'Lire : '}${currentTrack.title}`}
            onClick={() => setIsPlaying((p) => !p)}
          >
            {isPlaying ? <Pause size={22} aria-hidden="true" /> : <Play size={22} aria-hidden="true" />}
          </button>
          <button type="button" className="player-btn small" aria-label="Piste suivante" onClick={() => ops?.playNext('manual')}>
            <SkipForward size={20} aria-hidden="true" />
          </button>
          <button
            type="button"
            className="player-btn player-seek-btn"
            aria-label="Avancer de 10 secondes"
            title="Avancer 10s"
            onClick={() => ops?.seekRelative(10)}
          >
            <SeekIcon back={false} />
          </button>
          <button
            type="button"
            className={`player-btn player-repeat-btn is-${repeat}`}
            aria-label={REPEAT_LABELS[repeat]}
            title={REPEAT_LABELS[repeat]}
            aria-pressed={repeat !== 'off'}
            onClick={() => ops?.cycleRepeat()}
          >
            {repeat === 'one' ? <Repeat1 size={18} aria-hidden="true" /> : <Repeat size={18} aria-hidden="true" />}
          </button>
        </div>
        <div className="player-progress-row">
          <span className="player-time">{formatTime(currentTime)}</span>
          <div
            className="player-progress"
            onClick={(e) => {
              const r = e.currentTarget.getBoundingClientRect();
              if (r.width <= 0 || !(duration > 0)) return;
              const f = Math.min(1, Math.max(0, (e.clientX - r.left) / r.width));
              ops?.seekTo(f * duration);
            }}
          >
            <div className="player-progress-fill" style={{ width: `${pct}%` }} />
          </div>
          <span className="player-time">{formatTime(duration)}</span>
        </div>
      </div>

      <div className="player-volume">
        {volume === 0 ? <VolumeX size={18} aria-hidden="true" /> : <Volume2 size={18} aria-hidden="true" />}
        <input
          type="range"
          className="volume-slider"
          min={0}
          max={1}
          step={0.01}
          value={volume}
          aria-label="Volume"
          aria-valuetext={`${Math.round(volume * 100)}%`}
          onChange={(e) => setVolume(Number(e.target.value))}
        />
        <button
          type="button"
          className={`player-btn small${isQueueOpen ? ' active' : ''}`}
          aria-pressed={isQueueOpen}
          title={isQueueOpen ? 'Fermer la file' : "File d'attente"}
          aria-label={isQueueOpen ? 'Fermer la file de lecture' : 'Ouvrir la file de lecture'}
          onClick={toggleQueue}
        >
          <ListMusic size={18} aria-hidden="true" />
        </button>
        {playsNatively() ? (
          <Suspense fallback={<OutputButton title="Sortie audio" />}>
            <NativeOutputMenu />
          </Suspense>
        ) : (
          output.supported && <OutputButton title="AirPlay" disabled={output.picking} onClick={() => void output.pickOutput()} />
        )}
      </div>
    </section>
  );
}

/** The bar on wide windows, the mini player on narrow ones. Playback never depends on it. */
export function PlayerBar() {
  useRegisterBar();
  const narrow = useNarrowScreen();
  return narrow ? <MiniPlayerView /> : <PlayerBarView />;
}
