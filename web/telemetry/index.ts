// Public face of telemetry: analytics, establishment tracking, playback events,
// error reporting and the device fingerprint that labels them.
export { capture, pendingCaptures, PENDING_CAPTURE_LIMIT, type CaptureProps } from './capture';
export { reportError, type ErrorContext } from './report-error';
export {
  enqueueTracking,
  trackingQueue,
  createTrackingQueue,
  skipTypeFor,
  trackingEndpoint,
  type TrackingRecord,
  type TrackingFields,
  type TrackingQueue,
  type SkipType,
} from './tracking-queue';
export { recordPlaybackEvent, playbackEventInput, type PlaybackEventRecord } from './playback';
export { getDeviceFingerprint } from '@/shared/device';
