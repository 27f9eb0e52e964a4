import * as Dialog from '@radix-ui/react-dialog';
import { useSettings } from '@/settings';
import '@/shared/ui/dialog.css';
import '../shared/dialogs.css';
import './AIDisclosureDialog.css';

/** The one-time AI-content notice; its only way out is to accept it. */
export default function AIDisclosureDialog() {
  const { hasAcknowledgedAIDisclosure, acknowledgeAIDisclosure } = useSettings();
  return (
    <Dialog.Root open={!hasAcknowledgedAIDisclosure}>
      <Dialog.Portal>
        <Dialog.Overlay className="dialog-overlay ai-disclosure-overlay" />
        <Dialog.Content
          className="dialog-box app-dialog ai-disclosure"
          onEscapeKeyDown={(e) => e.preventDefault()}
          onPointerDownOutside={(e) => e.preventDefault()}
          onInteractOutside={(e) => e.preventDefault()}
        >
          <Dialog.Title className="ai-disclosure-title">Information importante (AI Act art. 50)</Dialog.Title>
          <Dialog.Description className="ai-disclosure-text">
            La musique diffusée par Tunevara est générée intégralement par intelligence artificielle. Aucune œuvre
            n&apos;est créée par un humain identifié. Conformément à l&apos;article 50 du règlement européen 2024/1689
            sur l&apos;intelligence artificielle (AI Act), nous vous informons explicitement de cette génération
            automatique.
          </Dialog.Description>
          <p className="ai-disclosure-consequences">
            <strong>Conséquences :</strong>
          </p>
          <ul className="ai-disclosure-list">
            <li>
              Catalogue hors répertoire SACEM (musique IA non-gérée). En cas de réclamation SPRE, Tunevara accompagne
              l&apos;établissement dans sa défense (justificatifs, attestation, argumentaire). Cette assistance n&apos;est
              pas une garantie financière — voir CGV art. 3.
            </li>
            <li>Chaque morceau possède un manifest C2PA vérifiable attestant son origine IA.</li>
            <li>Vous pouvez consulter à tout moment le détail dans Paramètres &gt; Conformité.</li>
          </ul>
          <button type="button" className="btn btn-primary ai-disclosure-accept" autoFocus onClick={acknowledgeAIDisclosure}>
            J&apos;ai compris et j&apos;accepte
          </button>
        </Dialog.Content>
      </Dialog.Portal>
    </Dialog.Root>
  );
}
