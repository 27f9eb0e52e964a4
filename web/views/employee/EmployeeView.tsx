import { ScreenPlaceholder } from '@/shared/ui/ScreenPlaceholder';

export default function EmployeeView(_props: Record<string, unknown>) {
  return <ScreenPlaceholder title="Mode Employé" text="Une télécommande simplifiée pour votre équipe, protégée par un code." />;
}
