// Onboarding questions come with their own feature; until then nothing is asked
// and the shell simply keeps waiting for answers.
export interface OnboardingProps {
  onComplete: (answers: Record<string, unknown>) => void;
}

export default function Onboarding(_props: OnboardingProps) {
  return null;
}
