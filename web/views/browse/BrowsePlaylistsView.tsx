// The route table loads the playlist list from here.
export { default } from '../browse-playlists/BrowsePlaylistsView';
