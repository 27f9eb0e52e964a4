// Page side, shared by the player benchmarks (Chromium, soak, desktop host):
// calls onStart(outEl, inEl) once at the start of each crossfade, that is, once
// the decks have swapped and the incoming deck plays, as the engine notifies it.
// An engine that names its state is fading only then (while the incoming deck
// is still starting, the decks have not swapped yet).
// `g` is what the audio probe hands over.
function watchFadeStarts(g, onStart) {
  let fading = false;
  g.engine.subscribe(() => {
    const s = g.engine.getSnapshot();
    const started = s.state ? s.state === 'fading' : s.crossfading;
    if (started && !fading) {
      const outEl = s.activeIndex === 0 ? g.audioRefB.current : g.audioRefA.current;
      const inEl = s.activeIndex === 0 ? g.audioRefA.current : g.audioRefB.current;
      if (inEl && !inEl.paused) {
        onStart(outEl, inEl);
        fading = true;
      }
    }
    if (!s.crossfading) fading = false;
  });
}
