export default function NowPlayingView() {
  return null;
}
