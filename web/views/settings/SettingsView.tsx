// "Paramètres": every preference of this device, the shop's profile, the
// equaliser, the player's incidents, and the certificate and compliance sections.
import { useEffect, useRef } from 'react';
import { isDesktopLocation } from '@/desktop';
import { CertificateSection } from '../compliance/CertificateSection';
import { ComplianceSection } from '../compliance/ComplianceSection';
import { AdvancedSection } from './AdvancedSection';
import { AppearanceSection } from './AppearanceSection';
import { AudioSection } from './AudioSection';
import { BusinessSection } from './BusinessSection';
import { DesktopSection } from './DesktopSection';
import { IncidentsSection } from './IncidentsSection';
import { NotificationsSection } from './NotificationsSection';
import { StartupSection } from './StartupSection';
import './SettingsView.css';

export interface SettingsViewProps {
  /** Section to open and scroll to ("certificate" for /certificate). */
  initialSection?: 'certificate';
}

export default function SettingsView({ initialSection }: SettingsViewProps) {
  const certificate = useRef<HTMLElement>(null);
  useEffect(() => {
    if (initialSection === 'certificate' || window.location.hash === '#certificate') {
      certificate.current?.scrollIntoView?.({ block: 'start' });
      certificate.current?.focus({ preventScroll: true });
    }
  }, [initialSection]);
  return (
    <div className="main-view settings-view">
      <h1 className="settings-title">Paramètres</h1>
      {isDesktopLocation && (
        <>
          <DesktopSection />
          <StartupSection />
        </>
      )}
      <AppearanceSection />
      <AudioSection />
      <BusinessSection />
      <NotificationsSection />
      <AdvancedSection />
      <IncidentsSection />
      <section id="certificate" ref={certificate} tabIndex={-1} className="settings-section" aria-label="Mon Certificat de diffusion">
        <CertificateSection />
      </section>
      <section id="compliance" className="settings-section" aria-label="Conformité AI Act">
        <ComplianceSection />
      </section>
    </div>
  );
}
