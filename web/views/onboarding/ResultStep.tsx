// Step 7 of onboarding: a short loading phase while the service composes the
// shop's playlists, then their cards; the signature playlist starts by itself.
// When the service fails or stays silent, the catalogue's own selection for
// the business type takes their place, so a new install always ends with music.
import { useEffect, useRef, useState } from 'react';
import { motion, useReducedMotion } from 'motion/react';
import type { GeneratedPlaylist } from '@/service';
import { usePlayerActions, usePlayerStore } from '@/player';
import { capture } from '@/telemetry';
import { businessLabel } from './answers';
import {
  fallbackPlaylists,
  generatedBadge,
  generatedCover,
  generatedTracks,
  signaturePlaylist,
  trackCountLabel,
} from './generated';
import type { Generation } from './save-answers';

export const MIN_LOADING_MS = 3000;
const AUTOPLAY_DELAY_MS = 1600;
const AUTOPLAY_DELAY_REDUCED_MS = 300;
const PREVIEW_MS = 30_000;
/** How long the first play may take before the sound counts as blocked. */
const SOUND_CHECK_MS = 3000;

export interface ResultStepProps {
  businessType: string | null;
  generation: Promise<Generation>;
  /** Ends the dialog. */
  onFinish: () => void;
  onCustomize: () => void;
}

function loadingTexts(businessType: string | null): string[] {
  return [`Analyse de votre ${businessLabel(businessType)}…`, 'Sélection dans votre catalogue…', 'Composition de vos 8 playlists…'];
}

function useLoadingPhase(generation: Promise<Generation>, reduced: boolean) {
  const [result, setResult] = useState<Generation | null>(null);
  const [phase, setPhase] = useState(reduced ? 2 : 0);
  useEffect(() => {
    let alive = true;
    const minimum = new Promise((r) => setTimeout(r, MIN_LOADING_MS));
    void Promise.all([generation, minimum]).then(([g]) => alive && setResult(g));
    const ticker = setInterval(() => setPhase((p) => Math.min(2, p + 1)), 1000);
    return () => {
      alive = false;
      clearInterval(ticker);
    };
  }, [generation]);
  return { result, phase };
}

/** Plays a playlist and reports, a moment later, whether sound really started. */
function playAndCheck(play: (tracks: ReturnType<typeof generatedTracks>) => void, playlist: GeneratedPlaylist): Promise<boolean> {
  const tracks = generatedTracks(playlist);
  if (tracks.length === 0) return Promise.resolve(false);
  play(tracks);
  const startedAt = usePlayerStore.getState().currentTime;
  return new Promise((resolve) =>
    setTimeout(() => {
      const s = usePlayerStore.getState();
      resolve(s.isPlaying && s.currentTime !== startedAt);
    }, SOUND_CHECK_MS),
  );
}

export function ResultStep({ businessType, generation, onFinish, onCustomize }: ResultStepProps) {
  const reduced = useReducedMotion() === true;
  const { result, phase } = useLoadingPhase(generation, reduced);
  const { playPlaylist } = usePlayerActions();
  const [preview, setPreview] = useState<string | null>(null);
  const [blocked, setBlocked] = useState(false);
  const autoplayed = useRef(false);

  const fallback = result !== null && (result.failed || result.playlists.length === 0);
  const playlists = result === null ? [] : fallback ? fallbackPlaylists(businessType) : result.playlists;
  const signature = signaturePlaylist(playlists);

  const startSignature = (target: GeneratedPlaylist | null) => {
    if (!target) return;
    void playAndCheck((tracks) => playPlaylist(tracks, 0), target).then((sounding) => {
      if (!sounding) {
        setBlocked(true);
        return;
      }
      setBlocked(false);
      capture('auto_play_signature_started', { playlistId: target.id });
      setPreview(target.id);
    });
  };

  // Once, a moment after the cards show.
  useEffect(() => {
    if (!signature || autoplayed.current) return;
    autoplayed.current = true;
    const timer = setTimeout(() => startSignature(signature), reduced ? AUTOPLAY_DELAY_REDUCED_MS : AUTOPLAY_DELAY_MS);
    return () => clearTimeout(timer);
    // eslint-disable-next-line react-hooks/exhaustive-deps -- the signature is fixed once the result is in
  }, [signature?.id]);

  useEffect(() => {
    if (!preview) return;
    const timer = setTimeout(() => setPreview(null), PREVIEW_MS);
    return () => clearTimeout(timer);
  }, [preview]);

  if (!result) {
    return (
      <div className="onboarding-loading" role="status" aria-live="polite">
        <p className="onboarding-loading-text">{loadingTexts(businessType)[phase]}</p>
        <span className="onboarding-dots" aria-hidden="true">
          <span />
          <span />
          <span />
        </span>
      </div>
    );
  }

  const playCard = (p: GeneratedPlaylist) => {
    const tracks = generatedTracks(p);
    if (tracks.length) playPlaylist(tracks, 0);
    capture('cascade_card_clicked', { kind: p.axes?.kind ?? null });
  };

  const launch = () => {
    capture('cta_lancer_clicked', {});
    const tracks = generatedTracks(signature);
    const s = usePlayerStore.getState();
    const alreadyPlaying = s.isPlaying && s.playlist.length === tracks.length && s.playlist.every((t, i) => t.id === tracks[i].id);
    if (tracks.length && !alreadyPlaying) playPlaylist(tracks, 0);
    onFinish();
  };

  return (
    <div className="onboarding-result">
      <header className="onboarding-heading">
        {fallback ? (
          <>
            <h2>Presque prêt…</h2>
            <p>
              {result.failed
                ? 'Vos playlists seront prêtes au prochain lancement. Une erreur est survenue.'
                : 'Catalogue en cours de constitution — revenez bientôt pour vos playlists personnalisées.'}
            </p>
            <p className="onboarding-fallback-note">En attendant, voici une sélection de notre catalogue pour votre établissement.</p>
          </>
        ) : (
          <>
            <h2>Voici 8 playlists faites pour vous</h2>
            <p>Choisissez votre ambiance et commencez à écouter</p>
          </>
        )}
      </header>
      <ul className="onboarding-playlists">
        {playlists.map((p, i) => (
          <motion.li
            key={p.id}
            initial={reduced ? false : { opacity: 0, y: 12 }}
            animate={{ opacity: 1, y: 0 }}
            transition={{ delay: reduced ? 0 : i * 0.15 }}
            className="onboarding-playlist"
          >
            <button type="button" className="onboarding-playlist-card" onClick={() => playCard(p)}>
              <span className="onboarding-playlist-cover" style={{ background: generatedCover(p.id) }}>
                <span className="onboarding-playlist-badge">{generatedBadge(p.axes)}</span>
              </span>
              <span className="onboarding-playlist-name">{p.name}</span>
              <span className="onboarding-playlist-count">{trackCountLabel(p.trackCount ?? p.trackIds.length)}</span>
            </button>
            {preview === p.id && <span className="onboarding-preview">▶ Aperçu en cours…</span>}
            {blocked && signature?.id === p.id && (
              <button type="button" className="btn btn-ghost onboarding-unmute" aria-label="Activer le son" onClick={() => startSignature(p)}>
                🔇 Activez le son
              </button>
            )}
          </motion.li>
        ))}
      </ul>
      <div className="onboarding-nav">
        {fallback ? (
          <button type="button" className="btn btn-primary" onClick={onFinish}>
            Continuer →
          </button>
        ) : (
          <>
            <button type="button" className="btn btn-ghost" onClick={onCustomize}>
              Personnaliser
            </button>
            <button type="button" className="btn btn-primary" onClick={launch}>
              Lancer maintenant
            </button>
          </>
        )}
      </div>
    </div>
  );
}
