// The one analytics operation: an event name and flat properties.
export type CaptureProps = Record<string, string | number | boolean | null | undefined>;

export function capture(_event: string, _props: CaptureProps = {}): void {
  // Completed by the telemetry module (bounded pending list, PostHog when configured).
}
