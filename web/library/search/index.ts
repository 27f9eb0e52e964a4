// Search over the built-in catalog: the global dialog, the home screen's bar, and
// their rules.
export { SearchModal, type SearchModalProps } from './SearchModal';
export { InlineSearchBar, type InlineSearchBarProps } from './InlineSearchBar';
export { createGlobalIndex, explorerPathForGenre, type GlobalGroups } from './globalSearch';
export { createInlineIndex } from './inlineSearch';
export * from './filters';
export * from './recentSearches';
export { cleanVoiceText, voiceErrorMessage, VOICE_FILLER_WORDS, VOICE_LANG } from './voiceText';
export { TRACK_SEARCH_OPTIONS, PLAYLIST_SEARCH_OPTIONS, GLOBAL_SEARCH_OPTIONS } from './searchOptions';
