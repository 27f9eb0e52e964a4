import { CircleHelp, CreditCard, Layers, Lock, MessageCircle, Music, Shield, Store, User, type LucideIcon } from 'lucide-react';

const ICONS: Record<string, LucideIcon> = { User, CreditCard, Music, Layers, Shield, Store, Lock, MessageCircle };

/** The icon of a collection card; an unknown name shows a question mark. */
export function CollectionIcon({ name, size = 18 }: { name: string; size?: number }) {
  const Icon = ICONS[name] ?? CircleHelp;
  return <Icon size={size} aria-hidden="true" />;
}
