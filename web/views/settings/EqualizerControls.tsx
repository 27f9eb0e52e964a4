// "Égaliseur 10 bandes": a preset list and one vertical slider per band. The
// controls only write the equaliser's settings; the player's audio graph
// follows them (with short ramps) wherever the sound is made.
import {
  applyEqualizerPreset,
  EQ_FREQUENCIES,
  EQ_MAX_DB,
  EQ_MIN_DB,
  EQ_PRESET_NAMES,
  EQ_STEP_DB,
  frequencyLabel,
  gainLabel,
  presetLabel,
  setEqualizerBand,
  useEqualizer,
} from '@/player';

export function EqualizerControls() {
  const { preset, gains } = useEqualizer();
  return (
    <div className="eq-controls" role="group" aria-label="Égaliseur 10 bandes">
      <h3 className="eq-title">Égaliseur 10 bandes</h3>
      <div className="eq-toolbar">
        <label htmlFor="eq-preset-select">Preset :</label>
        <select id="eq-preset-select" data-testid="eq-preset-select" value={preset} onChange={(e) => applyEqualizerPreset(e.target.value)}>
          {EQ_PRESET_NAMES.map((name) => (
            <option key={name} value={name}>
              {presetLabel(name)}
            </option>
          ))}
          {preset === 'custom' && <option value="custom">Personnalisé</option>}
        </select>
        <button type="button" className="btn btn-ghost" aria-label="Réinitialiser l'égaliseur (flat)" onClick={() => applyEqualizerPreset('flat')}>
          Réinitialiser
        </button>
      </div>
      <div className="eq-bands">
        {EQ_FREQUENCIES.map((hz, i) => {
          const freq = frequencyLabel(hz);
          const gain = gainLabel(gains[i]);
          return (
            <div key={hz} className="eq-band">
              <span className="eq-gain">{gain}dB</span>
              <input
                type="range"
                className="eq-slider"
                min={EQ_MIN_DB}
                max={EQ_MAX_DB}
                step={EQ_STEP_DB}
                value={gains[i]}
                aria-label={`${freq}: ${gain} dB`}
                onChange={(e) => setEqualizerBand(i, Number(e.target.value))}
              />
              <span className="eq-freq">{freq}</span>
            </div>
          );
        })}
      </div>
    </div>
  );
}
