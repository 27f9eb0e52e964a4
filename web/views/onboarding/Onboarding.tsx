// The first-start dialog: eight steps from the type of business to the shop's
// own playlists, one of which starts by itself.
import { useCallback, useRef, useState } from 'react';
import * as Dialog from '@radix-ui/react-dialog';
import { AnimatePresence, motion, useReducedMotion } from 'motion/react';
import { useOptionalAuth } from '@/account';
import type { EstablishmentIdentity } from '@/service';
import { removeKey } from '@/shared/persistence';
import { KEY_ONBOARDED } from '@/shared/storage-keys';
import { EstablishmentIdentityForm } from '../compliance/EstablishmentIdentityForm';
import { submitIdentity } from '../compliance/submit-identity';
import { choose, completeWithDefaults, finalAnswers, initialAnswers, type FinalAnswers, type OnboardingAnswers } from './answers';
import { AvoidStep, BusinessStep, DaypartStep, EnergyStep, LyricsStep, MoodStep, type StepProps } from './ChoiceSteps';
import { ResultStep } from './ResultStep';
import { saveAnswers, type Generation } from './save-answers';
import '@/shared/ui/dialog.css';
import './Onboarding.css';

export interface OnboardingProps {
  onComplete: (answers: FinalAnswers) => void;
}

export const STEP_COUNT = 8;
const IDENTITY_STEP = 6;
const RESULT_STEP = 7;
const IDENTITY_REQUIRED_MS = 4000;

const IDENTITY_REQUIRED_TEXT = 'Veuillez compléter l’étape identité pour générer votre certificat de diffusion.';

const CHOICE_STEPS: ((props: StepProps) => React.JSX.Element)[] = [
  BusinessStep,
  MoodStep,
  EnergyStep,
  LyricsStep,
  DaypartStep,
  AvoidStep,
];

export default function Onboarding({ onComplete }: OnboardingProps) {
  const reduced = useReducedMotion() === true;
  const auth = useOptionalAuth();
  const signedInShop = !!auth?.user && !auth.isGuest;
  const [step, setStep] = useState(0);
  const [answers, setAnswers] = useState<OnboardingAnswers>(initialAnswers);
  const [identityNotice, setIdentityNotice] = useState(false);
  const [skipping, setSkipping] = useState(false);
  // One save per completion, however many times its buttons are pressed.
  const saving = useRef<Promise<Generation> | null>(null);
  const ended = useRef(false);

  const save = useCallback((a: OnboardingAnswers) => {
    saving.current ??= saveAnswers(a);
    return saving.current;
  }, []);

  const end = useCallback(
    (a: OnboardingAnswers) => {
      if (ended.current) return;
      ended.current = true;
      onComplete(finalAnswers(a));
    },
    [onComplete],
  );

  const onChoose: StepProps['onChoose'] = (field, value) => setAnswers((a) => choose(a, field, value));
  const back = () => setStep((s) => Math.max(0, s - 1));
  const next = () => setStep((s) => Math.min(RESULT_STEP, s + 1));

  const skip = () => {
    if (skipping) return;
    if (step === IDENTITY_STEP && signedInShop) {
      setIdentityNotice(true);
      setTimeout(() => setIdentityNotice(false), IDENTITY_REQUIRED_MS);
      return;
    }
    const completed = completeWithDefaults(answers);
    setAnswers(completed);
    setSkipping(true);
    // Waits for the generation (bounded by its time-out), then ends.
    void save(completed).finally(() => end(completed));
  };

  const toResult = (identity: EstablishmentIdentity | null) => {
    setStep(RESULT_STEP);
    void save(answers);
    if (identity) void submitIdentity(identity);
  };

  const customize = () => {
    // Answers again from the first step, in place: the music goes on.
    removeKey(KEY_ONBOARDED);
    saving.current = null;
    setAnswers(initialAnswers());
    setStep(0);
  };

  const ChoiceStep = CHOICE_STEPS[step];
  const slide = reduced
    ? { initial: { opacity: 0 }, animate: { opacity: 1 }, exit: { opacity: 0 } }
    : { initial: { opacity: 0, x: 50 }, animate: { opacity: 1, x: 0 }, exit: { opacity: 0, x: -50 } };

  return (
    <Dialog.Root open>
      <Dialog.Portal>
        <Dialog.Overlay className="dialog-overlay onboarding-overlay" />
        <Dialog.Content
          className="dialog-box onboarding"
          aria-describedby={undefined}
          onEscapeKeyDown={(e) => e.preventDefault()}
          onPointerDownOutside={(e) => e.preventDefault()}
          onInteractOutside={(e) => e.preventDefault()}
        >
          <Dialog.Title className="visually-hidden">Bienvenue sur Tunevara</Dialog.Title>
          <div className="onboarding-top">
            <ol className="onboarding-progress" aria-label={`Étape ${step + 1} sur ${STEP_COUNT}`}>
              {Array.from({ length: STEP_COUNT }, (_, i) => (
                <li key={i} className={i <= step ? 'is-lit' : undefined} />
              ))}
            </ol>
            <button type="button" className="btn btn-ghost onboarding-skip" onClick={skip} disabled={skipping} aria-busy={skipping}>
              Passer
            </button>
          </div>
          {identityNotice && (
            <p className="onboarding-notice" role="alert">
              {IDENTITY_REQUIRED_TEXT}
            </p>
          )}
          <AnimatePresence mode="wait" initial={false}>
            <motion.div key={step} className="onboarding-step" transition={{ duration: 0.25 }} {...slide}>
              {ChoiceStep && <ChoiceStep answers={answers} onChoose={onChoose} onBack={back} onNext={next} />}
              {step === IDENTITY_STEP && (
                <EstablishmentIdentityForm onBack={back} onSubmit={(identity) => toResult(identity)} onLater={() => toResult(null)} />
              )}
              {step === RESULT_STEP && saving.current && (
                <ResultStep
                  businessType={answers.businessType}
                  generation={saving.current}
                  onFinish={() => end(answers)}
                  onCustomize={customize}
                />
              )}
            </motion.div>
          </AnimatePresence>
        </Dialog.Content>
      </Dialog.Portal>
    </Dialog.Root>
  );
}
