// Public face of the library: the stores that the sidebar, the player and the screens read.
export {
  useUserPlaylists,
  userPlaylistActions,
  userPlaylistsStore,
  getUserPlaylists,
  onUserPlaylistDeleted,
  type UserPlaylist,
  type UserPlaylistMeta,
  type TrackId,
} from './user-playlists';
export {
  useLikedTracks,
  useLikedPlaylists,
  toggleLikedTrack,
  toggleLikedPlaylist,
  likedTracksStore,
  likedPlaylistsStore,
  type LikeSyncDetail,
} from './liked';
export {
  useBannedTracks,
  bannedTracksStore,
  getBannedTrackIds,
  isTrackBanned,
  banTrack,
  unbanTrack,
  banTrackWithUndo,
  withoutBanned,
} from './banned';
export { useLikeSync, likeSyncRequest } from './like-sync';
export { useAllPlaylists, mergePlaylists, type PlaylistEntry } from './all-playlists';
export {
  useBusinessStore,
  BUSINESS_DEFAULTS,
  type BusinessStore,
  type BusinessProfileFields,
  type BusinessProfileInput,
} from './business-store';
export {
  ONBOARDING_KEYS,
  isOnboardingNeeded,
  markOnboarded,
  isTourNeeded,
  markTourDone,
  resetTour,
  type OnboardingRecord,
  type TourKey,
} from './onboarding';
export { BUSINESS_PLAYLISTS, suggestPlaylistsForBusiness } from './suggestions';
export { safeStoredCover } from './stored-cover';
export {
  runLocalMigration,
  bannerRecentlyDismissed,
  readBannerDismissedAt,
  dismissMigrationBanner,
  MIGRATION_SEEDS,
  type MigrationOutcome,
} from './migration';
