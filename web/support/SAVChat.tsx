import { ScreenPlaceholder } from '@/shared/ui/ScreenPlaceholder';

export default function SAVChat() {
  return <ScreenPlaceholder title="Assistance" text="Posez vos questions à l'équipe Tunevara, nous vous répondons ici." />;
}
