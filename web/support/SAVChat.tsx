import { ScreenPlaceholder } from '@/views/ScreenPlaceholder';

export default function SAVChat() {
  return <ScreenPlaceholder title="Assistance" text="Posez vos questions à l'équipe Tunevara, nous vous répondons ici." />;
}
