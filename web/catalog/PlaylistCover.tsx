import type { CSSProperties, MouseEventHandler } from 'react';
import { gradientForName } from './gradient';
import './PlaylistCover.css';

export interface PlaylistCoverProps {
  /** An address (http:, https:, /, data:, blob:), the name of a local cover file, or nothing. */
  cover?: string | null;
  name: string;
  icon?: string | null;
  /** Pixels, square. */
  size?: number;
  className?: string;
  onClick?: MouseEventHandler<HTMLElement>;
  style?: CSSProperties;
  coverStrategy?: string | null;
  attribution?: string | null;
}

const ADDRESS = /^(?:https?:|\/|data:|blob:)/;

function classes(base: string, extra: string): string {
  return extra ? `${base} ${extra}` : base;
}

/** The picture of a playlist or a track: its image, a local cover file, or a gradient tile. */
export function PlaylistCover({
  cover,
  name,
  icon,
  size = 40,
  className = '',
  onClick,
  style,
  coverStrategy,
  attribution,
}: PlaylistCoverProps) {
  const boxStyle: CSSProperties = { width: size, height: size, ...style };

  if (cover && ADDRESS.test(cover)) {
    return (
      <img
        src={cover}
        alt={name}
        width={size}
        height={size}
        loading="lazy"
        decoding="async"
        className={classes('playlist-cover playlist-cover--image', className)}
        onClick={onClick}
        style={boxStyle}
      />
    );
  }

  if (cover) {
    // A bare name stays inside /covers/: it is one path segment, whatever it holds.
    const base = `/covers/${encodeURIComponent(cover)}`;
    return (
      <picture className={classes('playlist-cover playlist-cover--image', className)} onClick={onClick} style={boxStyle}>
        <source srcSet={`${base}.avif`} type="image/avif" />
        <source srcSet={`${base}.webp`} type="image/webp" />
        <img
          src={`${base}.jpg`}
          className="playlist-cover__img"
          alt={name}
          width={size}
          height={size}
          loading="lazy"
          decoding="async"
        />
      </picture>
    );
  }

  return (
    <div
      className={classes('playlist-cover playlist-cover--gradient', className)}
      style={{ ...boxStyle, background: gradientForName(name) }}
      aria-hidden="true"
      onClick={onClick}
    >
      {icon ? (
        <span className="playlist-cover__icon" style={{ fontSize: Math.max(12, Math.round(size * 0.42)) }}>
          {icon}
        </span>
      ) : null}
      {coverStrategy === 'pexels' && attribution ? <span className="cover-attribution">{attribution}</span> : null}
    </div>
  );
}
