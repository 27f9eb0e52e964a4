import { articlesOf, helpCollections, type HelpCollection } from '../help-centre';
import { articleCount } from '../texts';
import { CollectionIcon } from './CollectionIcon';

/** One card per collection: icon, name and number of articles. */
export function CollectionCards({ onOpen }: { onOpen: (collection: HelpCollection) => void }) {
  return (
    <ul className="sav-collection-list">
      {helpCollections.map((collection) => (
        <li key={collection.id}>
          <button type="button" className="sav-collection-card" onClick={() => onOpen(collection)}>
            <span className="sav-collection-icon">
              <CollectionIcon name={collection.iconName} />
            </span>
            <span className="sav-collection-text">
              <span className="sav-collection-name">{collection.name}</span>
              <span className="sav-collection-count">{articleCount(articlesOf(collection.id).length)}</span>
            </span>
          </button>
        </li>
      ))}
    </ul>
  );
}
