// The now-playing screen: a full-window overlay with the cover's colours, a
// spectrum of what plays, the track's tags and provenance, a position slider,
// and a picture-in-picture mini window where the platform offers one.
import { useEffect, useRef, useState } from 'react';
import { createPortal } from 'react-dom';
import { motion, useReducedMotion } from 'motion/react';
import { Heart, ListMusic, Pause, PictureInPicture2, Play, SkipBack, SkipForward, X } from 'lucide-react';
import { gradientForName, type Track } from '@/catalog';
import { useUIStore } from '@/shared/ui-store';
import { graph } from '../audio/audioGraph';
import { formatTime } from '../controller/rules';
import { usePlayerActions, usePlayerState } from '../player-context';
import { c2paVerify } from './c2paVerify';
import { useCoverPalette } from './useCoverPalette';
import { useNarrowScreen, vibrate } from '@/shared/platform';
import { useWakeLock } from './useWakeLock';
import { createSingleInstance } from './singleInstance';
import './player.css';

export interface NowPlayingViewProps {
  open: boolean;
  onClose: () => void;
  currentTrack: Track | null;
  isPlaying: boolean;
  onPlayPause: () => void;
  onPrev: () => void;
  onNext: () => void;
  isLiked: boolean;
  onLike: () => void;
  currentTime: number;
  duration: number;
  onSeek: (t: number) => void;
  volume: number;
  onVolumeChange: (v: number) => void;
  onOpenQueue: () => void;
  spectrumData?: Uint8Array | null;
}

const BARS = 32;

function Spectrum({ isPlaying }: { isPlaying: boolean }) {
  const canvas = useRef<HTMLCanvasElement>(null);
  useEffect(() => {
    const c = canvas.current;
    const g = c?.getContext('2d');
    if (!c || !g) return;
    const styles = getComputedStyle(document.documentElement);
    const accent = styles.getPropertyValue('--accent').trim() || '#e8a87c';
    const accentLight = styles.getPropertyValue('--accent-light').trim() || '#f0c9a0';
    const w = c.width;
    const h = c.height;
    const barW = Math.floor(w / BARS) - 1;
    const drawFlat = () => {
      g.clearRect(0, 0, w, h);
      g.fillStyle = 'rgba(255,255,255,0.1)';
      for (let i = 0; i < BARS; i++) g.fillRect(i * (barW + 1), h - 4, barW, 4);
    };
    if (!isPlaying || !graph.analyserRef.current) {
      drawFlat();
      return;
    }
    const analyser = graph.analyserRef.current;
    const data = new Uint8Array(analyser.frequencyBinCount);
    const grad = g.createLinearGradient(0, h, 0, 0);
    grad.addColorStop(0, accent);
    grad.addColorStop(1, accentLight);
    let raf = 0;
    const frame = () => {
      analyser.getByteFrequencyData(data);
      g.clearRect(0, 0, w, h);
      g.fillStyle = grad;
      for (let i = 0; i < BARS; i++) {
        const v = data[i] ?? 0;
        const bh = Math.max(2, (v / 255) * h);
        g.fillRect(i * (barW + 1), h - bh, barW, bh);
      }
      raf = requestAnimationFrame(frame);
    };
    raf = requestAnimationFrame(frame);
    return () => cancelAnimationFrame(raf);
  }, [isPlaying]);
  return <canvas ref={canvas} className="np-spectrum" width={280} height={60} aria-label="Visualiseur audio" role="img" />;
}

type DocPip = { requestWindow: (o: { width: number; height: number }) => Promise<Window>; window: Window | null };
const docPip = (): DocPip | null => {
  const w = window as unknown as { documentPictureInPicture?: DocPip };
  return w.documentPictureInPicture ?? null;
};

function PipContent({ track, isPlaying, onPlayPause, onNext, onClose }: { track: Track; isPlaying: boolean; onPlayPause: () => void; onNext: () => void; onClose: () => void }) {
  return (
    <div className="pip-root">
      {track.cover ? <img className="pip-cover" src={track.cover} alt="" /> : <div className="pip-cover" style={{ background: gradientForName(track.title) }} />}
      <div className="pip-text">
        <div className="pip-title">{track.title}</div>
        <div className="pip-sub">
          {track.artist} · {track.bpm} BPM
        </div>
      </div>
      <button type="button" onClick={onPlayPause}>
        {isPlaying ? 'Pause' : 'Lecture'}
      </button>
      <button type="button" onClick={onNext}>
        Suivant
      </button>
      <button type="button" onClick={onClose}>
        Fermer PiP
      </button>
    </div>
  );
}

const PIP_CSS = `body{margin:0;background:#181818;color:#fff;font-family:Inter,system-ui,sans-serif}
.pip-root{display:flex;align-items:center;gap:10px;padding:10px 12px;height:100%;box-sizing:border-box}
.pip-cover{width:64px;height:64px;border-radius:6px;object-fit:cover;flex:none}
.pip-text{flex:1;min-width:0}
.pip-title{font-size:13px;font-weight:600;white-space:nowrap;overflow:hidden;text-overflow:ellipsis}
.pip-sub{font-size:11px;opacity:.7;white-space:nowrap;overflow:hidden;text-overflow:ellipsis}
.pip-root button{background:rgba(255,255,255,.12);color:#fff;border:0;border-radius:6px;padding:6px 8px;font-size:11px;cursor:pointer}`;

export function NowPlayingScreen(props: NowPlayingViewProps) {
  const { open, onClose, currentTrack, isPlaying, onPlayPause, onPrev, onNext, isLiked, onLike, currentTime, duration, onSeek, volume, onVolumeChange, onOpenQueue } = props;
  const palette = useCoverPalette(currentTrack?.cover);
  const reduced = useReducedMotion();
  const narrow = useNarrowScreen();
  useWakeLock(open);
  const [manifest, setManifest] = useState<'verified' | 'pending'>('pending');
  const [pipWin, setPipWin] = useState<Window | null>(null);
  const closeBtn = useRef<HTMLButtonElement>(null);

  useEffect(() => {
    if (!currentTrack) return;
    let current = true;
    setManifest('pending');
    c2paVerify(currentTrack.id)
      .then((r) => current && setManifest(r.status))
      .catch(() => {});
    return () => {
      current = false;
    };
  }, [currentTrack?.id]); // eslint-disable-line react-hooks/exhaustive-deps

  // The keys read the latest position and callbacks: the listener (and the focus
  // given to the close button) are set up when the screen opens, not at every
  // position report.
  const latest = useRef({ onClose, onSeek, currentTime, duration });
  latest.current = { onClose, onSeek, currentTime, duration };
  const hasTrack = !!currentTrack;
  useEffect(() => {
    if (!open) return;
    closeBtn.current?.focus();
    const onKey = (e: KeyboardEvent) => {
      const { onClose, onSeek, currentTime, duration } = latest.current;
      if (e.key === 'Escape') {
        e.stopPropagation();
        onClose();
      } else if (e.key === 'ArrowLeft' || e.key === 'ArrowRight') {
        const t = e.target as HTMLElement | null;
        if (t && t.tagName === 'INPUT') return;
        e.preventDefault();
        const delta = e.key === 'ArrowLeft' ? -5 : 5;
        const len = duration > 0 ? duration : 0;
        onSeek(Math.min(Math.max(0, currentTime + delta), len));
      }
    };
    window.addEventListener('keydown', onKey);
    return () => window.removeEventListener('keydown', onKey);
  }, [open, hasTrack]);

  useEffect(() => () => pipWin?.close(), [pipWin]);

  if (!open || !currentTrack) return null;

  const openPip = async () => {
    const api = docPip();
    if (!api) return;
    try {
      const w = await api.requestWindow({ width: 360, height: 100 });
      for (const sheet of Array.from(document.styleSheets)) {
        try {
          const css = Array.from(sheet.cssRules)
            .map((r) => r.cssText)
            .join('\n');
          const style = w.document.createElement('style');
          style.textContent = css;
          w.document.head.appendChild(style);
        } catch {
          if (sheet.href) {
            const link = w.document.createElement('link');
            link.rel = 'stylesheet';
            link.href = sheet.href;
            w.document.head.appendChild(link);
          }
        }
      }
      const own = w.document.createElement('style');
      own.textContent = PIP_CSS;
      w.document.head.appendChild(own);
      w.addEventListener('pagehide', () => setPipWin(null));
      setPipWin(w);
    } catch (e) {
      console.warn('PiP open failed:', e);
    }
  };

  const len = duration > 0 ? duration : 0;
  const tags = [
    `${currentTrack.bpm} BPM`,
    currentTrack.genre,
    currentTrack.energy ? `Énergie ${currentTrack.energy}/100` : null,
    currentTrack.camelot ? `Camelot ${currentTrack.camelot}` : null,
  ].filter(Boolean) as string[];

  return (
    <motion.div
      className={`now-playing${isPlaying && !reduced ? ' breathing' : ''}${narrow ? ' is-mobile' : ''}`}
      role="dialog"
      aria-modal="true"
      aria-label={`Lecture en cours : ${currentTrack.title}`}
      style={{ background: `linear-gradient(135deg, ${palette.vibrant}, ${palette.darkVibrant || palette.dark})` }}
      initial={reduced ? false : { y: 100, opacity: 0 }}
      animate={{ y: 0, opacity: 1 }}
      transition={reduced ? { duration: 0 } : { type: 'spring', duration: 0.4, bounce: 0.15 }}
      drag={narrow ? 'y' : false}
      dragConstraints={{ top: 0, bottom: 0 }}
      dragElastic={{ top: 0, bottom: 0.6 }}
      onDragEnd={(_e, info) => {
        if (info.velocity.y > 500 || info.offset.y > 150) {
          vibrate(10);
          onClose();
        }
      }}
    >
      <button ref={closeBtn} type="button" className="np-close" aria-label="Fermer" onClick={onClose}>
        <X size={22} aria-hidden="true" />
      </button>
      <div className="np-body">
        <motion.div className="np-cover" layoutId="player-cover">
          {currentTrack.cover ? (
            <img src={currentTrack.cover} alt={currentTrack.title} />
          ) : (
            <div className="np-cover-tile" style={{ background: gradientForName(currentTrack.title) }} />
          )}
        </motion.div>
        {!reduced && <Spectrum isPlaying={isPlaying} />}
        <h2 className="np-title">{currentTrack.title}</h2>
        <div className="np-artist">{currentTrack.artist}</div>
        <div className="np-tags">
          {tags.map((t) => (
            <span key={t} className="np-tag">
              {t}
            </span>
          ))}
          <span className="np-tag np-tag-ok" title="Catalogue IA — hors répertoire SACEM (usage commercial professionnel)" aria-label="Catalogue IA usage professionnel">
            ✓ Usage pro
          </span>
          <span className="np-tag np-tag-ok" title="Cette musique est générée par IA — Conformité AI Act art.50" aria-label="Musique IA conforme AI Act art.50">
            ✓ IA — AI Act
          </span>
          {manifest === 'verified' ? (
            <span className="np-tag np-tag-ok" title="Manifest C2PA présent — origine IA attestée" aria-label="Manifest C2PA présent — origine IA attestée">
              ✓ C2PA
            </span>
          ) : (
            <span className="np-tag np-tag-pending" title="Manifest C2PA en attente" aria-label="Manifest C2PA en attente">
              C2PA pending
            </span>
          )}
        </div>
        <div className="np-position">
          <input
            type="range"
            min={0}
            max={len > 0 ? len : 100}
            step={0.1}
            value={Math.min(currentTime, len > 0 ? len : 100)}
            aria-label="Position de lecture"
            aria-valuetext={`${formatTime(currentTime)} sur ${formatTime(len)}`}
            onChange={(e) => onSeek(Number(e.target.value))}
          />
          <div className="np-times">
            <span>{formatTime(currentTime)}</span>
            <span>-{formatTime(Math.max(0, len - currentTime))}</span>
          </div>
        </div>
        <div className="np-controls">
          <button
            type="button"
            aria-label="Précédent"
            onClick={() => {
              if (narrow) vibrate(5);
              onPrev();
            }}
          >
            <SkipBack size={26} aria-hidden="true" />
          </button>
          <button type="button" className="np-play" aria-label={isPlaying ? 'Pause' : 'Lecture'} onClick={onPlayPause}>
            {isPlaying ? <Pause size={30} aria-hidden="true" /> : <Play size={30} aria-hidden="true" />}
          </button>
          <button
            type="button"
            aria-label="Suivant"
            onClick={() => {
              if (narrow) vibrate(5);
              onNext();
            }}
          >
            <SkipForward size={26} aria-hidden="true" />
          </button>
        </div>
        <div className="np-actions">
          <button type="button" className={`np-like${isLiked ? ' liked' : ''}`} aria-label={isLiked ? 'Retirer favori' : 'Ajouter favori'} aria-pressed={isLiked} onClick={onLike}>
            <Heart size={22} fill={isLiked ? 'var(--accent, #e8a87c)' : 'none'} stroke={isLiked ? 'var(--accent, #e8a87c)' : 'currentColor'} aria-hidden="true" />
          </button>
          <input type="range" className="np-volume" min={0} max={1} step={0.01} value={volume} aria-label="Volume" onChange={(e) => onVolumeChange(Number(e.target.value))} />
          <button type="button" aria-label="Ouvrir la file de lecture" onClick={onOpenQueue}>
            <ListMusic size={22} aria-hidden="true" />
          </button>
          {docPip() && (
            <button type="button" aria-label="Ouvrir Picture-in-Picture" onClick={() => void openPip()}>
              <PictureInPicture2 size={22} aria-hidden="true" />
            </button>
          )}
        </div>
      </div>
      {pipWin &&
        createPortal(
          <PipContent track={currentTrack} isPlaying={isPlaying} onPlayPause={onPlayPause} onNext={onNext} onClose={() => { pipWin.close(); setPipWin(null); }} />,
          pipWin.document.body,
        )}
    </motion.div>
  );
}

// Only one now-playing screen at a time, whoever mounts it.
const useSingleInstance = createSingleInstance();

/** Connected screen: reads the player itself when the shell passes nothing. */
export default function NowPlayingView(props: Partial<NowPlayingViewProps>) {
  const st = usePlayerState();
  const act = usePlayerActions();
  const isFullscreen = useUIStore((s) => s.isFullscreen);
  const closeFullscreen = useUIStore((s) => s.closeFullscreen);
  const openQueue = useUIStore((s) => s.openQueue);
  const isOwner = useSingleInstance();
  if (!isOwner) return null;
  const last = Math.max(0, st.playlist.length - 1);
  const merged: NowPlayingViewProps = {
    open: props.open ?? isFullscreen,
    onClose: props.onClose ?? closeFullscreen,
    currentTrack: props.currentTrack !== undefined ? props.currentTrack : st.currentTrack,
    isPlaying: props.isPlaying ?? st.isPlaying,
    onPlayPause: props.onPlayPause ?? (() => act.setIsPlaying((p) => !p)),
    onPrev: props.onPrev ?? (() => act.setTrackIndex(Math.max(0, st.currentTrackIndex - 1))),
    onNext: props.onNext ?? (() => act.setTrackIndex(Math.min(last, st.currentTrackIndex + 1))),
    isLiked: props.isLiked ?? (st.currentTrack ? st.isLiked(st.currentTrack.id) : false),
    onLike: props.onLike ?? (() => st.currentTrack && act.toggleLike(st.currentTrack.id)),
    currentTime: props.currentTime ?? st.currentTime,
    duration: props.duration ?? st.duration,
    onSeek: props.onSeek ?? act.seek,
    volume: props.volume ?? st.volume,
    onVolumeChange: props.onVolumeChange ?? act.setVolume,
    onOpenQueue: props.onOpenQueue ?? openQueue,
    spectrumData: props.spectrumData ?? null,
  };
  return <NowPlayingScreen {...merged} />;
}
