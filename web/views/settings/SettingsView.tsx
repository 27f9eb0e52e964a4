import { useEffect, useRef } from 'react';
import { ScreenPlaceholder } from '@/shared/ui/ScreenPlaceholder';
import { CertificateSection } from '../compliance/CertificateSection';
import { ComplianceSection } from '../compliance/ComplianceSection';

export interface SettingsViewProps {
  /** Section to open and scroll to ("certificate" for /certificate). */
  initialSection?: 'certificate';
}

export default function SettingsView({ initialSection }: SettingsViewProps) {
  const certificate = useRef<HTMLElement>(null);
  useEffect(() => {
    if (initialSection === 'certificate' || window.location.hash === '#certificate') {
      certificate.current?.scrollIntoView?.({ block: "start" });
      certificate.current?.focus({ preventScroll: true });
    }
  }, [initialSection]);
  return (
    <ScreenPlaceholder title="Paramètres" text="Réglez la lecture, l'apparence et les informations de votre établissement.">
      <section id="certificate" ref={certificate} tabIndex={-1} className="screen-placeholder-section" aria-label="Mon Certificat de diffusion">
        <CertificateSection />
      </section>
      <section id="compliance" className="screen-placeholder-section" aria-label="Conformité AI Act">
        <ComplianceSection />
      </section>
    </ScreenPlaceholder>
  );
}
