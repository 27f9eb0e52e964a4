import { ScreenPlaceholder } from '../ScreenPlaceholder';
import type { ScreenActions } from '../screen-props';

export default function ExplorerView(_props: ScreenActions) {
  return <ScreenPlaceholder title="Explorer" text="Découvrez de nouvelles ambiances pour votre établissement." />;
}
