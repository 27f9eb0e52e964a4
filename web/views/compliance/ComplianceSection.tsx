// "Conformité AI Act": what the catalogue is, the official text, and the
// disclosure again on request.
import { useSettings } from '@/settings';
import { ExternalLink } from './CertificateSection';
import './ComplianceSections.css';

export const AI_ACT_URL = 'https://eur-lex.europa.eu/eli/reg/2024/1689/oj';

export function ComplianceSection() {
  const { hasAcknowledgedAIDisclosure, relaunchAIDisclosure } = useSettings();
  return (
    <div className="compliance-section">
      <h2 className="compliance-title">Conformité AI Act</h2>
      <p>Le catalogue Tunevara est généré intégralement par intelligence artificielle. Conformité AI Act art.50 + 0 redevance SACEM.</p>
      <p>
        <ExternalLink href={AI_ACT_URL}>Texte officiel AI Act règlement 2024/1689</ExternalLink>
      </p>
      <p>Dernière acknowledgment : {hasAcknowledgedAIDisclosure ? 'acceptée' : 'jamais affichée'}</p>
      <button type="button" className="btn btn-ghost" onClick={relaunchAIDisclosure}>
        Re-lire la disclosure
      </button>
    </div>
  );
}
