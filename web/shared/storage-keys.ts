// Every local-storage key, window event and channel name the front end uses.
// One place, so that no module spells a key by hand and two stores never collide.

// Settings and onboarding
export const KEY_SETTINGS = 'tunevara:settings';
export const KEY_ONBOARDED = 'tunevara:onboarded';
export const KEY_PLAYER_TOUR_COMPLETED = 'tunevara:player-tour-completed-v1';
export const KEY_PLAYLIST_TOUR_COMPLETED = 'tunevara:playlist-tour-completed-v1';
export const KEY_HINT_CREATE = 'tunevara:hint-create';
export const KEY_HINT_HEART = 'tunevara:hint-heart';
export const KEY_IOS_INSTALL_PROMPT_DISMISSED = 'tunevara:ios-install-prompt-dismissed-v1';

// Establishment identity, compliance and migration
export const KEY_AI_DISCLOSURE_ACKNOWLEDGED = 'tunevara:ai-disclosure-acknowledged-v1';
export const KEY_IDENTITY_PENDING = 'tunevara:identity-pending';
/** The acknowledgement the service has not recorded yet ("true" while pending). */
export const KEY_AI_DISCLOSURE_PENDING = 'tunevara:ai-disclosure-sync-pending';
/** The onboarding preferences the service has not recorded yet (JSON of the input). */
export const KEY_PREFERENCES_PENDING = 'tunevara:preferences-sync-pending';
export const KEY_MIGRATION_VERSION = 'tunevara:migration-version';
export const KEY_MIGRATION_BANNER_DISMISSED_AT = 'tunevara:migration-banner-dismissed-at';

// Library
export const KEY_USER_PLAYLISTS = 'tunevara:user-playlists';
export const KEY_LIKED = 'tunevara:liked';
export const KEY_LIKED_PLAYLISTS = 'tunevara:liked-playlists';
export const KEY_BUSINESS = 'tunevara:business';
export const KEY_RECENT_SEARCHES = 'tunevara:recent-searches';
export const KEY_BANNED = 'tunevara:banned';

// Player
export const KEY_PLAYER = 'tunevara:player';
/** Playback and repeat modes of the controller. */
export const KEY_PLAYER_MODES = 'tunevara:player-modes';
/** The silence watchdog's incidents (capped list). */
export const KEY_SILENCE_INCIDENTS = 'tunevara:silence-incidents-v1';
export const KEY_UI = 'tunevara:ui';
export const KEY_HISTORY = 'tunevara:history';
export const KEY_AUDIO_SINK_ID = 'tunevara:audio-sink-id';

// Desktop host
/** When the host last switched start at login off after a crash loop (ms), until the owner acts. */
export const KEY_CRASH_LOOP_NOTICE = 'tunevara:crash-loop-notice-v1';

// Programming
export const KEY_SCHEDULE = 'tunevara:schedule-v1';
export const KEY_LOCAL_ZONES = 'tunevara:local-zones';
export const KEY_CURRENT_ZONE_ID = 'tunevara:current-zone-id';

// Device identity
export const KEY_DEVICE_SEED = 'tunevara:device-seed-v1';
export const KEY_DEVICE_FINGERPRINT = 'tunevara:device-fingerprint';

// Employee mode
export const KEY_EMPLOYEE_PIN_HASH = 'tunevara:employee-pin-hash';
export const KEY_EMPLOYEE_ATTEMPTS = 'tunevara:employee-attempts';
export const KEY_EMPLOYEE_COOLDOWN_UNTIL = 'tunevara:employee-cooldown-until';
/** Lock-outs since the last right PIN, decimal text: each one lasts longer. */
export const KEY_EMPLOYEE_LOCKOUTS = 'tunevara:employee-lockouts';

// Equaliser
export const KEY_EQ_PRESET = 'tunevara:eq-preset';
export const KEY_EQ_BANDS = 'tunevara:eq-bands';

// Support chat
export const KEY_SAV_CONVERSATIONS = 'tunevara:sav-conversations';
export const KEY_SAV_SESSION_ID = 'tunevara_sav_session_id';
/** Bearer token the support page reads; the front end never writes it. */
export const KEY_JWT = 'tunevara_jwt';

// Same-page change events (window events) and channels owned by the stores.
export const EVENT_USER_PLAYLISTS_CHANGED = 'tunevara:user-playlists-changed';
export const EVENT_SCHEDULE_CHANGED = 'tunevara:schedule-changed';
/** Detail: `{ trackId, action }` — a like to mirror to the service. */
export const EVENT_LIKE_SYNC = 'tunevara:like-sync';
export const EVENT_TRAY_TOGGLE_PLAYBACK = 'tunevara:tray-toggle-playback';
export const EVENT_AUTORESUME_BOOT = 'tunevara:autoresume-boot';
/** The host restarted itself (an update): what was playing plays on. */
export const EVENT_RESUME_AFTER_RESTART = 'tunevara:resume-after-restart';
/** The host is about to restart itself: the player saves where it is now. */
export const EVENT_WILL_RESTART = 'tunevara:will-restart';
/** Detail: the new state (boolean) of start at login, after the owner changed it. */
export const EVENT_AUTOSTART_CHANGED = 'tunevara:autostart-changed';
/** Broadcast channel of the interface store. */
export const CHANNEL_UI = 'tunevara:ui';
