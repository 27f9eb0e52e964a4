// Steps 0 to 5 of onboarding: the shop's answers, one question a step.
import * as Slider from '@radix-ui/react-slider';
import type { ReactNode } from 'react';
import { Building2 } from 'lucide-react';
import {
  AVOID_CHOICES,
  BUSINESS_CHOICES,
  DAYPART_CHOICES,
  ENERGY_CHOICES,
  LYRICS_CHOICES,
  MAX_MOODS,
  MOOD_CHOICES,
  energyPosition,
  toggleAvoid,
  toggleMood,
  type OnboardingAnswers,
} from './answers';

export interface StepProps {
  answers: OnboardingAnswers;
  onChoose: <K extends keyof OnboardingAnswers>(field: K, value: OnboardingAnswers[K]) => void;
  onBack: () => void;
  onNext: () => void;
}

function StepHeading({ title, text }: { title: string; text?: string }) {
  return (
    <header className="onboarding-heading">
      <h2>{title}</h2>
      {text && <p>{text}</p>}
    </header>
  );
}

function StepNav({ onBack, onNext, nextLabel = 'Continuer →', nextDisabled = false, skip }: {
  onBack?: () => void;
  onNext: () => void;
  nextLabel?: string;
  nextDisabled?: boolean;
  /** A way past the step between Back and Next. */
  skip?: { label: string; onClick: () => void };
}) {
  return (
    <div className="onboarding-nav">
      {onBack && (
        <button type="button" className="btn btn-ghost" onClick={onBack}>
          ← Retour
        </button>
      )}
      {skip && (
        <button type="button" className="btn btn-ghost" onClick={skip.onClick}>
          {skip.label}
        </button>
      )}
      <button type="button" className="btn btn-primary" disabled={nextDisabled} onClick={onNext}>
        {nextLabel}
      </button>
    </div>
  );
}

/** One answer to pick or toggle: pressed while it is chosen. */
function ChoiceButton({ className, pressed, onClick, children }: {
  className: string;
  pressed: boolean;
  onClick: () => void;
  children: ReactNode;
}) {
  return (
    <button type="button" className={className} aria-pressed={pressed} onClick={onClick}>
      {children}
    </button>
  );
}

export function BusinessStep({ answers, onChoose, onNext }: StepProps) {
  return (
    <>
      <StepHeading title="Bienvenue sur Tunevara" text="Quel type d'établissement gérez-vous ?" />
      <div className="onboarding-grid onboarding-grid--four">
        {BUSINESS_CHOICES.map((c) => (
          <ChoiceButton
            key={c.value}
            className="onboarding-card"
            pressed={answers.businessType === c.value}
            onClick={() => {
              onChoose('businessType', c.value);
              onNext();
            }}
          >
            <Building2 size={26} color={c.color} aria-hidden="true" />
            <span className="onboarding-card-label">{c.label}</span>
          </ChoiceButton>
        ))}
      </div>
    </>
  );
}

export function MoodStep({ answers, onChoose, onBack, onNext }: StepProps) {
  const toggle = (mood: string) => {
    if (!answers.moods.includes(mood) && answers.moods.length >= MAX_MOODS) return; // a fourth is ignored
    onChoose('moods', toggleMood(answers.moods, mood));
  };
  return (
    <>
      <StepHeading
        title="Quelle ambiance vous ressemble ?"
        text="Sélectionnez 1 à 3 ambiances qui vous parlent. Vous pourrez ajuster à tout moment."
      />
      <p className="onboarding-count" aria-live="polite">
        {answers.moods.length}/3 sélectionnées
      </p>
      <div className="onboarding-grid onboarding-grid--three">
        {MOOD_CHOICES.map((c) => (
          <ChoiceButton key={c.value} className="onboarding-card" pressed={answers.moods.includes(c.value)} onClick={() => toggle(c.value)}>
            <span className="onboarding-card-emoji" aria-hidden="true">
              {c.emoji}
            </span>
            <span className="onboarding-card-label">{c.label}</span>
          </ChoiceButton>
        ))}
      </div>
      <StepNav onBack={onBack} onNext={onNext} nextDisabled={answers.moods.length === 0} />
    </>
  );
}

export function EnergyStep({ answers, onChoose, onBack, onNext }: StepProps) {
  const moved = answers.sourceMetadata.energyLevel === 'user_explicit';
  const position = energyPosition(answers.energyLevel);
  return (
    <>
      <StepHeading
        title="Quelle énergie au quotidien ?"
        text="Une bande sonore plutôt posée, équilibrée, ou qui donne du peps ?"
      />
      <Slider.Root
        className="onboarding-slider"
        min={0}
        max={2}
        step={1}
        value={[position]}
        onValueChange={([v]) => onChoose('energyLevel', ENERGY_CHOICES[v]?.value ?? 'equilibre')}
      >
        <Slider.Track className="onboarding-slider-track">
          <Slider.Range className="onboarding-slider-range" />
        </Slider.Track>
        <Slider.Thumb className="onboarding-slider-thumb" aria-label="Niveau d'énergie" />
      </Slider.Root>
      <div className="onboarding-anchors">
        {ENERGY_CHOICES.map((c, i) => (
          <div key={c.value} className={`onboarding-anchor${i === position ? ' is-active' : ''}`}>
            <span className="onboarding-card-label">{c.label}</span>
            <span className="onboarding-card-hint">{c.tempo}</span>
            {c.value === 'equilibre' && !moved && <span className="onboarding-badge">✨ Recommandation Tunevara</span>}
          </div>
        ))}
      </div>
      <StepNav onBack={onBack} onNext={onNext} />
    </>
  );
}

function HintCards({ choices, value, onPick, badge }: {
  choices: readonly { value: string; emoji: string; label: string; hint: string }[];
  value: string | null;
  onPick: (value: string) => void;
  badge?: { on: string; text: string };
}) {
  return (
    <div className="onboarding-grid onboarding-grid--stack">
      {choices.map((c) => (
        <ChoiceButton key={c.value} className="onboarding-card onboarding-card--row" pressed={value === c.value} onClick={() => onPick(c.value)}>
          <span className="onboarding-card-emoji" aria-hidden="true">
            {c.emoji}
          </span>
          <span className="onboarding-card-text">
            <span className="onboarding-card-label">{c.label}</span>
            <span className="onboarding-card-hint">{c.hint}</span>
          </span>
          {badge?.on === c.value && <span className="onboarding-badge">{badge.text}</span>}
        </ChoiceButton>
      ))}
    </div>
  );
}

export function LyricsStep({ answers, onChoose, onBack, onNext }: StepProps) {
  return (
    <>
      <StepHeading
        title="Avec ou sans paroles ?"
        text={'Choisissez ce qui colle à votre lieu. La majorité des établissements optent pour "Les deux".'}
      />
      <HintCards
        choices={LYRICS_CHOICES}
        value={answers.lyricsPreference}
        onPick={(v) => onChoose('lyricsPreference', v)}
      />
      <StepNav onBack={onBack} onNext={onNext} nextDisabled={!answers.lyricsPreference} />
    </>
  );
}

export function DaypartStep({ answers, onChoose, onBack, onNext }: StepProps) {
  const picked = answers.sourceMetadata.daypartMode === 'user_explicit';
  return (
    <>
      <StepHeading
        title="Une ambiance qui évolue ?"
        text="Voulez-vous que l'ambiance s'adapte automatiquement (matin doux, soir dynamique) ou rester stable ?"
      />
      <HintCards
        choices={DAYPART_CHOICES}
        value={answers.daypartMode}
        onPick={(v) => onChoose('daypartMode', v)}
        badge={picked ? undefined : { on: 'evolutive', text: '✨ Recommandé : Ça évolue' }}
      />
      <StepNav onBack={onBack} onNext={onNext} />
    </>
  );
}

export function AvoidStep({ answers, onChoose, onBack, onNext }: StepProps) {
  const toggle = (genre: string) => onChoose('negativeFilters', toggleAvoid(answers.negativeFilters, genre));
  return (
    <>
      <StepHeading
        title="Quelque chose à éviter absolument ?"
        text="Cochez les styles à ne JAMAIS passer chez vous. Optionnel — la plupart des utilisateurs sautent cette étape."
      />
      <div className="onboarding-chips">
        {AVOID_CHOICES.map((c) => (
          <ChoiceButton key={c.value} className="chip" pressed={answers.negativeFilters.includes(c.value)} onClick={() => toggle(c.value)}>
            {c.label}
          </ChoiceButton>
        ))}
      </div>
      <StepNav
        onBack={onBack}
        onNext={onNext}
        nextLabel="Terminer →"
        skip={{
          label: 'Tout me va →',
          onClick: () => {
            onChoose('negativeFilters', []);
            onNext();
          },
        }}
      />
    </>
  );
}
