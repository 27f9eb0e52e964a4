import { ScreenPlaceholder } from '@/shared/ui/ScreenPlaceholder';

export default function ZonesView() {
  return <ScreenPlaceholder title="Zones" text="Diffusez une ambiance différente dans chaque espace de votre établissement." />;
}
