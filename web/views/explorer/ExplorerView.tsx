import { ScreenPlaceholder } from '@/shared/ui/ScreenPlaceholder';
import type { ScreenActions } from '../shared/screen-props';

export default function ExplorerView(_props: ScreenActions) {
  return <ScreenPlaceholder title="Explorer" text="Découvrez de nouvelles ambiances pour votre établissement." />;
}
