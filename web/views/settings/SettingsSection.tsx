// One titled block of the settings screen, and one preference row inside it.
import { useId, type ReactNode } from 'react';

export function SettingsSection({ title, id, children }: { title: string; id?: string; children: ReactNode }) {
  const titleId = useId();
  return (
    <section id={id} className="settings-section" aria-labelledby={titleId}>
      <h2 id={titleId} className="settings-section-title">
        {title}
      </h2>
      {children}
    </section>
  );
}

/** A preference: its label, its control, and an optional help text below. */
export function SettingRow({ children, help }: { children: ReactNode; help?: ReactNode }) {
  return (
    <div className="setting-row">
      {children}
      {help && <p className="settings-help">{help}</p>}
    </div>
  );
}

/** The options of a list, from [value, label] pairs. */
export function ChoiceOptions({ choices }: { choices: readonly (readonly [string, string])[] }) {
  return (
    <>
      {choices.map(([value, label]) => (
        <option key={value} value={value}>
          {label}
        </option>
      ))}
    </>
  );
}
