import { ScreenPlaceholder } from '@/shared/ui/ScreenPlaceholder';

export default function LibraryView(_props: Record<string, unknown>) {
  return (
    <ScreenPlaceholder
      title="Ma bibliothèque"
      text="Vos titres favoris, vos playlists et les playlists Tunevara que vous avez aimées."
    />
  );
}
