// The establishment's legal identity, from which the service issues the
// broadcasting certificate. Used as a step of onboarding and on its own from
// the certificate section.
import { useEffect, useId, useRef, useState } from 'react';
import { trpc, type EstablishmentIdentity } from '@/service';
import { IDENTITY_FIELDS, isIdentityValid, normalizeIdentity, prefillIdentity } from '@/account/establishment/identity';
import { SIRET_INPUT_MAX, siretInput, siretProblem } from '@/account/establishment/siret';
import { useBusinessStore } from '@/library';
import './EstablishmentIdentityForm.css';

const LABELS: Record<keyof EstablishmentIdentity, { label: string; placeholder: string }> = {
  legalName: { label: 'Raison sociale', placeholder: 'Ex. : SAS Le Comptoir du Marché' },
  siret: { label: 'SIRET', placeholder: '14 chiffres — ex. : 12345678901234' },
  representativeName: { label: 'Nom du gérant / représentant', placeholder: 'Ex. : Claire Martin' },
  address: { label: "Adresse de l'établissement", placeholder: 'Ex. : 12 rue de la Paix, 75002 Paris' },
  sonorizedZones: { label: 'Zone(s) sonorisée(s)', placeholder: 'Ex. : Salle principale + terrasse' },
};

export interface EstablishmentIdentityFormProps {
  /** Called with the identity trimmed, SIRET without spaces. */
  onSubmit: (identity: EstablishmentIdentity) => void;
  onBack?: () => void;
  /** "Compléter plus tard": goes on without an identity. */
  onLater?: () => void;
  submitLabel?: string;
  busy?: boolean;
}

export function EstablishmentIdentityForm({ onSubmit, onBack, onLater, submitLabel = 'Continuer →', busy = false }: EstablishmentIdentityFormProps) {
  const localName = useBusinessStore((s) => s.businessName);
  const profile = trpc.businessProfile.get.useQuery(undefined, { retry: 0, refetchOnWindowFocus: false });
  const [identity, setIdentity] = useState<EstablishmentIdentity>(() => prefillIdentity(null, localName));
  const edited = useRef(false);
  const id = useId();

  // The service's answer fills the fields, unless the user has started typing.
  useEffect(() => {
    if (profile.data && !edited.current) setIdentity(prefillIdentity(profile.data, localName));
  }, [profile.data, localName]);

  const change = (field: keyof EstablishmentIdentity, value: string) => {
    edited.current = true;
    setIdentity((prev) => ({ ...prev, [field]: field === 'siret' ? siretInput(value) : value }));
  };
  const problem = siretProblem(identity.siret);
  const valid = isIdentityValid(identity);

  return (
    <form
      className="identity-form"
      noValidate
      onSubmit={(e) => {
        e.preventDefault();
        if (valid && !busy) onSubmit(normalizeIdentity(identity));
      }}
    >
      <header className="identity-form-heading">
        <h2>Plus qu&apos;une étape — votre Certificat de diffusion</h2>
        <p>
          Ces informations permettent à Tunevara de générer votre certificat de diffusion personnalisé, à présenter en
          cas de contrôle pour justifier la conformité de votre diffusion musicale.
        </p>
      </header>
      {IDENTITY_FIELDS.map((field) => {
        const inputId = `${id}-${field}`;
        const siret = field === 'siret';
        return (
          <div key={field} className="identity-field">
            <label htmlFor={inputId}>{LABELS[field].label}</label>
            <input
              id={inputId}
              name={field}
              type="text"
              value={identity[field]}
              placeholder={LABELS[field].placeholder}
              onChange={(e) => change(field, e.target.value)}
              autoComplete={field === 'address' ? 'street-address' : field === 'legalName' ? 'organization' : 'off'}
              {...(siret
                ? {
                    inputMode: 'numeric' as const,
                    maxLength: SIRET_INPUT_MAX,
                    'aria-invalid': problem !== null,
                    'aria-describedby': problem ? `${inputId}-error` : undefined,
                  }
                : {})}
            />
            {siret && problem && (
              <p id={`${inputId}-error`} className="identity-error" role="alert">
                {problem}
              </p>
            )}
          </div>
        );
      })}
      <div className="identity-form-nav">
        {onBack && (
          <button type="button" className="btn btn-ghost" onClick={onBack}>
            ← Retour
          </button>
        )}
        {onLater && (
          <button type="button" className="btn btn-ghost" onClick={onLater}>
            Compléter plus tard
          </button>
        )}
        <button type="submit" className="btn btn-primary" disabled={!valid || busy}>
          {submitLabel}
        </button>
      </div>
    </form>
  );
}
