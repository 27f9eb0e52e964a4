import * as Switch from '@radix-ui/react-switch';

export function ProfileTab({ keepAwake, onKeepAwake }: { keepAwake: boolean; onKeepAwake: (on: boolean) => void }) {
  return (
    <section className="field-profile">
      <h1 className="field-title">Profil terrain</h1>
      <div className="field-switch-row">
        <label htmlFor="field-keep-awake">Écran allumé pendant la tournée</label>
        <Switch.Root id="field-keep-awake" className="field-switch" checked={keepAwake} onCheckedChange={onKeepAwake}>
          <Switch.Thumb className="field-switch-thumb" />
        </Switch.Root>
        <span className="field-muted">{keepAwake ? 'ON' : 'OFF'}</span>
      </div>
      <p className="field-muted">Désactiver si la batterie chauffe trop.</p>
    </section>
  );
}
