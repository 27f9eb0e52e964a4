// "Mon Certificat de diffusion": the certificate's number, date, public check
// and PDF; without one, a way to complete the establishment's identity.
import { useState, type MouseEvent } from 'react';
import { toast } from '@/shared/ui/toast';
import {
  CERTIFICATE_FAILED,
  CertificateNotFoundError,
  downloadCertificate,
  formatIssuedAt,
  verificationUrl,
  withoutScheme,
} from '@/account/establishment/certificate';
import { isDesktopHost, openUrl } from '@/desktop';
import { trpc } from '@/service';
import { IdentityDialog } from './IdentityDialog';
import './ComplianceSections.css';

/** A link that leaves the app: through the host's browser opener on the desktop. */
export function ExternalLink({ href, children }: { href: string; children: React.ReactNode }) {
  const onClick = (event: MouseEvent<HTMLAnchorElement>) => {
    if (!isDesktopHost()) return;
    event.preventDefault();
    openUrl(href).catch(() => toast.error("Impossible d'ouvrir le lien dans le navigateur."));
  };
  return (
    <a href={href} target="_blank" rel="noopener noreferrer" onClick={onClick}>
      {children}
    </a>
  );
}

export function CertificateSection() {
  const profile = trpc.businessProfile.get.useQuery(undefined, { retry: 0 });
  const [downloading, setDownloading] = useState(false);
  const [editing, setEditing] = useState(false);
  const data = profile.data;
  const number = data?.establishmentIdentityCompleted === true && data.certificateNumber ? data.certificateNumber : null;

  const download = () => {
    setDownloading(true);
    downloadCertificate(number)
      .then((path) => {
        if (path) toast.success(`Certificat enregistré : ${path}`);
      })
      .catch((error: unknown) => {
        console.warn('[certificate] download failed:', error);
        toast.error(error instanceof CertificateNotFoundError ? error.message : CERTIFICATE_FAILED);
      })
      .finally(() => setDownloading(false));
  };

  return (
    <div className="compliance-section">
      <h2 className="compliance-title">Mon Certificat de diffusion</h2>
      {profile.isLoading ? (
        <p className="compliance-muted">Chargement…</p>
      ) : number ? (
        <>
          <dl className="certificate-facts">
            <dt>Numéro de certificat</dt>
            <dd className="certificate-number">{number}</dd>
            <dt>Date d&apos;émission</dt>
            <dd>{formatIssuedAt(data?.certificateIssuedAt)}</dd>
            <dt>Vérification publique</dt>
            <dd>
              <ExternalLink href={verificationUrl(number)}>{withoutScheme(verificationUrl(number))}</ExternalLink>
            </dd>
          </dl>
          <button type="button" className="btn btn-primary" disabled={downloading} onClick={download}>
            {downloading ? 'Téléchargement…' : 'Télécharger mon Certificat (PDF)'}
          </button>
        </>
      ) : (
        <>
          <p>Complétez votre profil d&apos;établissement pour générer votre certificat de diffusion.</p>
          {profile.isError && <p className="compliance-muted">Le service ne répond pas pour le moment.</p>}
          <button type="button" className="btn-link" onClick={() => setEditing(true)}>
            Compléter mon profil
          </button>
        </>
      )}
      <IdentityDialog open={editing} onOpenChange={setEditing} />
    </div>
  );
}
