import { ScreenPlaceholder } from '@/shared/ui/ScreenPlaceholder';

export default function FieldModeApp() {
  return (
    <main id="main" className="field-mode">
      <ScreenPlaceholder title="Mode terrain" text="L'outil de prospection des équipes commerciales Tunevara." />
    </main>
  );
}
