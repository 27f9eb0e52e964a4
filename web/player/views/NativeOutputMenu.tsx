// The player bar's output choice when the host plays the sound: the host's
// devices in a menu, the current one ticked. Loaded after the first paint.
import * as Menu from '@radix-ui/react-dropdown-menu';
import { Check } from 'lucide-react';
import { useState } from 'react';
import type { OutputDeviceInfo } from '@/desktop';
import { OutputButton } from './OutputButton';
import { chooseNativeOutput, listNativeOutputs, rememberedOutput } from '../audio/native/nativeOutput';

export default function NativeOutputMenu() {
  const [devices, setDevices] = useState<OutputDeviceInfo[] | null>(null);
  const [current, setCurrent] = useState(rememberedOutput);
  const [failed, setFailed] = useState(false);
  const open = (isOpen: boolean) => {
    if (!isOpen) return;
    setCurrent(rememberedOutput());
    setFailed(false);
    listNativeOutputs().then(setDevices, () => setFailed(true));
  };
  return (
    <Menu.Root onOpenChange={open}>
      <Menu.Trigger asChild>
        <OutputButton title="Sortie audio" />
      </Menu.Trigger>
      <Menu.Portal>
        <Menu.Content className="player-add-menu player-output-menu" sideOffset={6} align="end">
          <Menu.Label className="player-add-menu-heading">Sortie audio</Menu.Label>
          {failed && <div className="player-add-menu-empty">Liste des sorties indisponible</div>}
          {!failed && !devices && <div className="player-add-menu-empty">Recherche des sorties…</div>}
          {devices?.map((d) => (
            <Menu.Item
              key={d.id || 'default'}
              className="player-add-menu-item player-output-item"
              onSelect={() => void chooseNativeOutput(d.id).then(() => setCurrent(rememberedOutput()))}
            >
              <span>{d.name}</span>
              {d.id === current && <Check size={14} aria-label="sortie actuelle" />}
            </Menu.Item>
          ))}
        </Menu.Content>
      </Menu.Portal>
    </Menu.Root>
  );
}
