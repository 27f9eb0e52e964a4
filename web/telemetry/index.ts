// Public face of telemetry: analytics, establishment tracking, playback events,
// error reporting and version-7 ids.
export { capture, pendingCaptures, PENDING_CAPTURE_LIMIT, type CaptureProps } from './capture';
export { uuidv7 } from './uuidv7';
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
export { useCurrentEstablishment, type CurrentEstablishment } from './establishment';
export { getDeviceFingerprint } from '@/account/device';
