// One zone of the premises: its name (editable), its live badges, play/pause and volume.
import { useEffect, useState } from 'react';
import * as Slider from '@radix-ui/react-slider';
import { Pause, Play } from 'lucide-react';
import type { ZoneRecord } from './local-zones';
import { shownZoneState, type ZoneActions } from './zone-actions';
import { useZoneSocket } from './use-zone-socket';
import './panel.css';

export interface ZoneCardProps {
  zone: ZoneRecord;
  actions: ZoneActions;
  editing: boolean;
  nameText: string;
  onNameText: (text: string) => void;
  onStartRename: (zone: ZoneRecord) => void;
  onEndRename: () => void;
  onAskDelete: (zone: ZoneRecord) => void;
}

export function ZoneCard({ zone, actions, editing, nameText, onNameText, onStartRename, onEndRename, onAskDelete }: ZoneCardProps) {
  const { connected, zoneState } = useZoneSocket(zone.isLocal ? null : zone.id);
  const shown = shownZoneState(zone, zoneState);
  const [sending, setSending] = useState(false);
  // The slider follows the drag locally; the volume is sent once the drag ends.
  const [dragVolume, setDragVolume] = useState<number | null>(null);
  useEffect(() => setDragVolume(null), [shown.volume]);
  const volume = dragVolume ?? shown.volume;
  const deviceType = String(zone.deviceType ?? 'web');

  const finishRename = () => {
    void actions.rename(zone, nameText);
    onEndRename();
  };

  return (
    <article className={`zone-card programming-panel zone-card-${deviceType.replace(/[^a-z0-9-]/gi, '')}`} aria-label={`Zone ${zone.name}`}>
      <header className="zone-card-head">
        {editing ? (
          <input
            className="zone-rename"
            aria-label="Nom de la zone"
            autoFocus
            value={nameText}
            onChange={(e) => onNameText(e.target.value)}
            onBlur={finishRename}
            onKeyDown={(e) => {
              if (e.key === 'Enter') e.currentTarget.blur();
            }}
          />
        ) : (
          <h2 className="zone-name">{zone.name}</h2>
        )}
        <span className="zone-badge">{deviceType.toUpperCase()}</span>
        {connected && (
          <span className="zone-live" title="WebSocket connecté" aria-label="WebSocket connecté">
            ●
          </span>
        )}
        {zoneState?.moodArc && (
          <span className="zone-mood" title={`Ambiance: ${zoneState.moodArc.zoneFunction}`}>
            {zoneState.moodArc.zoneFunction}
          </span>
        )}
      </header>
      <div className="zone-card-tools">
        <button type="button" className="btn btn-ghost" onClick={() => onStartRename(zone)}>
          Renommer
        </button>
        <button type="button" className="btn btn-ghost" onClick={() => onAskDelete(zone)}>
          Supprimer
        </button>
      </div>
      <p className="zone-status">{shown.currentTrackId !== null ? `▶ Track #${shown.currentTrackId}` : 'Aucun morceau en cours'}</p>
      <div className="zone-controls">
        <button
          type="button"
          className="btn btn-primary zone-play"
          aria-label={shown.isPlaying ? 'Pause' : 'Lecture'}
          disabled={sending}
          onClick={async () => {
            setSending(true);
            try {
              await actions.togglePlay(zone, shown.isPlaying);
            } finally {
              setSending(false);
            }
          }}
        >
          {shown.isPlaying ? <Pause size={16} /> : <Play size={16} />}
          {shown.isPlaying ? 'En lecture' : 'Pause'}
        </button>
        <Slider.Root
          className="zone-volume"
          min={0}
          max={1}
          step={0.01}
          value={[volume]}
          onValueChange={([v]) => setDragVolume(v)}
          onValueCommit={([v]) => void actions.setVolume(zone, v).then((ok) => ok || setDragVolume(null))}
        >
          <Slider.Track className="zone-volume-track">
            <Slider.Range className="zone-volume-range" />
          </Slider.Track>
          <Slider.Thumb className="zone-volume-thumb" aria-label={`Volume ${zone.name}`} />
        </Slider.Root>
        <span className="zone-volume-value">{Math.round(volume * 100)}%</span>
      </div>
    </article>
  );
}
