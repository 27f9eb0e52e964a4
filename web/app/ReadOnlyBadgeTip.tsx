// The "Read-only" badge's explanation, in a tooltip on hover or focus. Loaded
// after the first paint; until then the sidebar shows the bare badge.
import * as Tooltip from '@radix-ui/react-tooltip';
import type { ReactElement } from 'react';

export default function ReadOnlyBadgeTip({ children }: { children: ReactElement }) {
  return (
    <Tooltip.Provider delayDuration={300}>
      <Tooltip.Root>
        <Tooltip.Trigger asChild>{children}</Tooltip.Trigger>
        <Tooltip.Portal>
          <Tooltip.Content className="sidebar-tooltip" side="bottom" sideOffset={6}>
            Playlists gérées par Tunevara — lecture seule
          </Tooltip.Content>
        </Tooltip.Portal>
      </Tooltip.Root>
    </Tooltip.Provider>
  );
}
