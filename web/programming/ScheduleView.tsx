import { ScreenPlaceholder } from '@/shared/ui/ScreenPlaceholder';

export default function ScheduleView() {
  return <ScreenPlaceholder title="Programmation" text="Créez des programmations par groupe de jours." />;
}
